// SPDX-License-Identifier: MIT
#include "ui/qt/tform.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Qt presents a plain top-level widget as a "filler"; screen readers announce the title of a
// window only when it is a frame.
QAccessibleInterface* formAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// a * b / c, rounded half away from zero, for the positive sizes of a layout.
int scaled(int a, int b, int c)
{
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}

int designProperty(const QWidget* form, const char* name, int fallback)
{
    bool ok = false;
    const int value = form->property(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

int pixelsPerInchOf(const QWidget* form)
{
    return designProperty(form, "PixelsPerInch", 96);
}

int screenPixelsPerInch(const QWidget* form)
{
    const QScreen* screen = form->screen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : pixelsPerInchOf(form);
}

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    [[maybe_unused]] static const bool accessibleAsWindow =
        (QAccessible::installFactory(formAccessible), true);
}

void TForm::takeFinalFont()
{
    fontTaken_ = true;
    QFont final = font();
    const QString family = final.family();
    if (!QFontDatabase::hasFamily(family)) {
        // Named directly, the substitute spares Qt the search through every installed font that
        // it runs for a family it does not have before it looks at the substitutes.
        for (const QString& substitute : QFont::substitutes(family)) {
            if (QFontDatabase::hasFamily(substitute)) {
                final.setFamilies({substitute});
                break;
            }
        }
    }
    const int designDpi = pixelsPerInchOf(this);
    if (final.pointSizeF() > 0) {
        const int designPixels = qRound(final.pointSizeF() * designDpi / 72.0);
        final.setPixelSize(scaled(designPixels, screenPixelsPerInch(this), designDpi));
    }
    setFont(final);
}

void TForm::scaleControls()
{
    const int designDpi = pixelsPerInchOf(this);
    if (screenPixelsPerInch(this) == designDpi)
        return;
    const int designTextHeight = designProperty(this, "TextHeight", 13);
    const int textHeight = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    if (textHeight == designTextHeight)
        return;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = control->geometry();
        control->setGeometry(scaled(g.x(), textHeight, designTextHeight), scaled(g.y(), textHeight, designTextHeight),
                             scaled(g.width(), textHeight, designTextHeight),
                             scaled(g.height(), textHeight, designTextHeight));
    }
}

void TForm::Loaded()
{
    if (!fontTaken_)
        takeFinalFont();
    if (applicationFont_) {
        QApplication::setFont(*applicationFont_);
        applicationFont_.reset();
    }
    scaleControls();

    // Inside the form from the start: a control moved into a parentless widget would take the
    // application's font for a moment, and lay itself out in it.
    auto* content = new QWidget(this);
    QRect controlsArea(0, 0, 0, 0);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == content)
            continue;
        control->setParent(content);
        controlsArea |= control->geometry();
    }
    content->setMinimumSize(controlsArea.right() + 1, controlsArea.bottom() + 1);

    scrollArea_ = new QScrollArea(this);
    // A frame would shift every control off its position, and the area itself must never
    // become a tab stop between the controls.
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);

    outerSize_ = size();
    move(property("Left").toInt(), property("Top").toInt());

    // The first focus goes to the first tab stop, not to the first focusable child in the
    // description.
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

bool TForm::event(QEvent* event)
{
    // uic sets the description's font first, before it creates any control.
    if (event->type() == QEvent::FontChange && !fontTaken_ && findChildren<QWidget*>().isEmpty()) {
        takeFinalFont();
        // A line edit lays out its (empty) text once in the application's font before it takes
        // the form's, which would load a font that no control uses: the application's font is
        // the form's until the controls exist (Loaded), and then the application's own again.
        applicationFont_ = QApplication::font();
        QApplication::setFont(font());
    }

    // A window manager frames the window after it is shown, and the first move tells; a
    // platform that draws its own frame knows it when showing.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && isVisible()
        && !outerSizeFitted_) {
        const QRect outer = frameGeometry();
        const QRect client = geometry();
        const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                             outer.right() - client.right(), outer.bottom() - client.bottom());
        // Without any frame the client already is the outer window.
        if (!frame.isNull()) {
            outerSizeFitted_ = true;
            resize(outerSize_.shrunkBy(frame));
        }
    }
    return QWidget::event(event);
}
