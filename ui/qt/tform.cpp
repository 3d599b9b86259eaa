// SPDX-License-Identifier: MIT
#include "ui/qt/tform.h"

#include "ui/qt/tbutton.h"
#include "ui/qt/tedit.h"
#include "ui/qt/tlabel.h"
#include "ui/scaling.h"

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

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int screenPixelsPerInch(const QWidget* form, const ui::FormDescription& description)
{
    const QScreen* screen = form->screen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : description.pixelsPerInch;
}

QRect toRect(ui::Bounds b)
{
    return QRect(b.left, b.top, b.width, b.height);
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
    final.setPixelSize(ui::fontPixelSize(*description_, screenPixelsPerInch(this, *description_)));
    setFont(final);
}

void TForm::Build(const ui::FormDescription& description)
{
    description_ = &description;
    setObjectName(fromUtf8(description.name));
    setWindowTitle(fromUtf8(description.caption));
    resize(description.bounds.width, description.bounds.height);
    QFont font(fromUtf8(description.fontName));
    font.setPointSize(description.fontPointSize);
    setFont(font);
    createControls();
    loaded();
}

void TForm::createControls()
{
    for (const ui::ControlDescription& c : description_->controls) {
        QWidget* control = nullptr;
        switch (c.kind) {
        case ui::ControlKind::Label: {
            auto* label = new TLabel(this);
            label->setText(fromUtf8(c.caption));
            control = label;
            break;
        }
        case ui::ControlKind::Edit: {
            auto* edit = new TEdit(this);
            edit->setReadOnly(c.readOnly);
            control = edit;
            break;
        }
        case ui::ControlKind::Button: {
            auto* button = new TButton(this);
            button->setText(fromUtf8(c.caption));
            control = button;
            break;
        }
        }
        control->setObjectName(fromUtf8(c.name));
        control->setGeometry(toRect(c.bounds));
        if (!c.accessibleName.empty())
            control->setAccessibleName(fromUtf8(c.accessibleName));
        if (!c.accessibleDescription.empty())
            control->setAccessibleDescription(fromUtf8(c.accessibleDescription));
    }
    for (const ui::ControlDescription& c : description_->controls) {
        if (c.labelFor.empty())
            continue;
        auto* label = findChild<QLabel*>(fromUtf8(c.name), Qt::FindDirectChildrenOnly);
        label->setBuddy(findChild<QWidget*>(fromUtf8(c.labelFor), Qt::FindDirectChildrenOnly));
    }
    QWidget* previous = nullptr;
    for (const ui::ControlDescription* c : ui::tabOrder(*description_)) {
        auto* control = findChild<QWidget*>(fromUtf8(c->name), Qt::FindDirectChildrenOnly);
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void TForm::scaleControls()
{
    const int screenDpi = screenPixelsPerInch(this, *description_);
    if (screenDpi == description_->pixelsPerInch)
        return;
    const int textHeight = QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = control->geometry();
        control->setGeometry(toRect(ui::scaledBounds(*description_, {g.x(), g.y(), g.width(), g.height()},
                                                     screenDpi, textHeight)));
    }
}

void TForm::loaded()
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
    move(description_->bounds.left, description_->bounds.top);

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
    // Build sets the description's font first, before it creates any control.
    if (event->type() == QEvent::FontChange && !fontTaken_ && description_ && findChildren<QWidget*>().isEmpty()) {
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
