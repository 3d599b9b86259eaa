// SPDX-License-Identifier: MIT
// window-answers: the calculator window's answers to rechner-eval's JSON Lines cases, so that
// another build's window can be compared with the build machine's byte for byte.
//
//   window-answers < cases.jsonl
//
// For each line: both operand fields set to the case's texts, the output field emptied, the
// operation's button clicked as a user does, then one line out with what the output field shows
// and the text of the error report that the click opened (empty without one). A line that is
// no case gives an empty line. The decimal separator is the locale's, as for a user.
#include "frontends/qt/application.h"
#include "frontends/qt/form1.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace {

// Takes the text of each error report as it opens, and closes it once its loop runs.
class ReportCloser : public QObject {
public:
    QString lastReport;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            lastReport = box->text();
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    Form1->show();
    ReportCloser closer;
    application.installEventFilter(&closer);

    const std::map<std::string, TButton*> buttons = {
        {"+", Form1->btnPlus},       {"-", Form1->btnMinus},      {"*", Form1->btnMal},
        {"/", Form1->btnGeteilt},    {"div", Form1->btnDivision}, {"mod", Form1->btnRest}};
    std::string line;
    while (std::getline(std::cin, line)) {
        const QJsonObject c = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const auto button = buttons.find(c.value(QStringLiteral("op")).toString().toStdString());
        if (button == buttons.end() || !c.value(QStringLiteral("x1")).isString()
            || !c.value(QStringLiteral("x2")).isString()) {
            std::cout << '\n';
            continue;
        }
        Form1->edtX1->setText(c.value(QStringLiteral("x1")).toString());
        Form1->edtX2->setText(c.value(QStringLiteral("x2")).toString());
        Form1->edtAusgabe->setText(QString());
        closer.lastReport.clear();
        button->second->click();
        const QJsonObject answer{{QStringLiteral("output"), Form1->edtAusgabe->text()},
                                 {QStringLiteral("report"), closer.lastReport}};
        std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
