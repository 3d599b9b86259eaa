// SPDX-License-Identifier: MIT
// startup-probe: starts a program and measures how long it takes until its window is on screen.
//
//   startup-probe TITLE SETTLE_MS PROGRAM [ARGS...]
//
// Forks and runs PROGRAM, polls the X display every millisecond for a viewable window whose
// name is TITLE (top level, or the child of a window manager's frame), waits SETTLE_MS so the
// first paint is done, asks the window to close as the window manager's close button does
// (WM_DELETE_WINDOW) and waits for the program to end. Prints one line:
//
//   <ms until visible> <CPU ms until visible> <peak resident KB> <exit status>
//
// The CPU time is what all the program's threads had run when its window was found viewable
// (from /proc/PID/task/*/schedstat, in nanoseconds), so it hardly depends on how busy the
// machine is. The peak resident size is the child's own, from wait4(). Exit status 1 and a message when
// the window does not show within 20 s or the program does not end within 10 s of the close.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool hasName(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    const bool same = XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0;
    if (name)
        XFree(name);
    return same;
}

// The window named `title` under `parent`, `depth` levels down at most; 0 if there is none.
Window findWindow(Display* display, Window parent, const char* title, int depth)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (hasName(display, children[i], title))
            found = children[i];
        else if (depth > 1)
            found = findWindow(display, children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

bool viewable(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

int fail(pid_t child, const char* message)
{
    std::fprintf(stderr, "startup-probe: %s\n", message);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return 1;
}

// CPU time of every thread of `pid` so far, in milliseconds; -1 when it cannot be read.
double cpuMilliseconds(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    unsigned long long total = 0;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        char statPath[320];
        std::snprintf(statPath, sizeof statPath, "%s/%s/schedstat", path, task->d_name);
        if (FILE* stat = std::fopen(statPath, "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(stat, "%llu", &ns) == 1)
                total += ns;
            std::fclose(stat);
        }
    }
    closedir(tasks);
    return static_cast<double>(total) / 1e6;
}

// A window that vanished between the look-up and a request is not an error worth stopping for.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup-probe TITLE SETTLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    const int settleMs = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return fail(0, "cannot open the display");
    XSetErrorHandler(ignoreErrors);
    if (findWindow(display, DefaultRootWindow(display), title, 3))
        return fail(0, "a window of that name is on the display already");

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        std::perror("startup-probe: exec");
        _exit(127);
    }
    if (child < 0)
        return fail(0, "cannot fork");

    Window window = 0;
    while (!window || !viewable(display, window)) {
        if (!window)
            window = findWindow(display, DefaultRootWindow(display), title, 3);
        if (Clock::now() - start > std::chrono::seconds(20))
            return fail(child, "the window did not show within 20 s");
        if (waitpid(child, nullptr, WNOHANG) == child)
            return fail(0, "the program ended before its window showed");
        if (!window || !viewable(display, window))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double visibleMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpuMs = cpuMilliseconds(child);

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);

    int status = 0;
    rusage usage{};
    const auto closed = Clock::now();
    while (wait4(child, &status, WNOHANG, &usage) != child) {
        if (Clock::now() - closed > std::chrono::seconds(10))
            return fail(child, "the program did not end within 10 s of closing its window");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("%.1f %.1f %ld %d\n", visibleMs, cpuMs, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    XCloseDisplay(display);
    return 0;
}
