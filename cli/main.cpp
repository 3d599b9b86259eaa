// Placeholder until the batch evaluator lands.
int main() { return 2; }
