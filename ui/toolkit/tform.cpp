#include "ui/toolkit/tform.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFont>
#include <QMargins>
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

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    [[maybe_unused]] static const bool accessibleAsWindow =
        (QAccessible::installFactory(formAccessible), true);
}

void TForm::Loaded()
{
    // The description gives the font in points at the 96 pixels per inch its layout was made
    // for; fixing the pixel size keeps the text fitting its controls on any screen.
    QFont formFont = font();
    if (formFont.pointSizeF() > 0) {
        formFont.setPixelSize(qRound(formFont.pointSizeF() * 96.0 / 72.0));
        setFont(formFont);
    }

    auto* content = new QWidget;
    QRect controlsArea(0, 0, 0, 0);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setParent(content);
        controlsArea |= control->geometry();
    }
    content->setMinimumSize(controlsArea.right() + 1, controlsArea.bottom() + 1);

    scrollArea_ = new QScrollArea;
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
