// SPDX-License-Identifier: MIT
#include "frontends/qt/tform.h"

#include "frontends/qt/announcement.h"
#include "frontends/qt/modality.h"
#include "frontends/qt/tbutton.h"
#include "frontends/qt/tedit.h"
#include "frontends/qt/tlabel.h"
#include "ui/accessibility.h"
#include "ui/keyboard.h"
#include "ui/scaling.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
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

// The table's key for a key of Qt's; Shift+Tab comes as Backtab.
std::optional<ui::Key> tableKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ui::Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::Key::Enter;
    case Qt::Key_Space: return ui::Key::Space;
    case Qt::Key_Escape: return ui::Key::Escape;
    case Qt::Key_Left: return ui::Key::Left;
    case Qt::Key_Right: return ui::Key::Right;
    case Qt::Key_Up: return ui::Key::Up;
    case Qt::Key_Down: return ui::Key::Down;
    default: return std::nullopt;
    }
}

unsigned tableModifiers(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    unsigned modifiers = ui::NoModifier;
    if (held & Qt::ShiftModifier || event->key() == Qt::Key_Backtab)
        modifiers |= ui::Shift;
    if (held & Qt::ControlModifier)
        modifiers |= ui::Ctrl;
    if (held & Qt::AltModifier)
        modifiers |= ui::Alt;
    return modifiers;
}

}  // namespace

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    [[maybe_unused]] static const bool accessibleAsWindow =
        (QAccessible::installFactory(formAccessible), true);
}

void TForm::Write(TEdit* field, const std::string& text)
{
    field->SetText(text);
    const ui::ControlDescription* written = ui::findControl(*description_, field->objectName().toStdString());
    if (!written)
        return;
    if (const std::optional<std::string> words = ui::announcementOfWrite(*description_, *written, text))
        Announce(field, fromUtf8(*words));
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    // A control that a modal window blocks refuses the key itself.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* control = static_cast<QWidget*>(watched);
        if (!BlockedByModal(control) && keyPressed(control, static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm::keyPressed(QWidget* control, QKeyEvent* event)
{
    const std::optional<ui::Key> key = tableKey(event->key());
    const ui::ControlDescription* from = ui::findControl(*description_, control->objectName().toStdString());
    if (!key || !from)
        return false;
    const ui::KeyAction action = ui::keyAction(from->kind, *key, tableModifiers(event));
    switch (action) {
    case ui::KeyAction::Toolkit:
        return false;
    case ui::KeyAction::FocusNext:
    case ui::KeyAction::FocusPrevious: {
        const ui::ControlDescription& to = ui::focusAfter(*description_, *from, action);
        if (auto* target = findChild<QWidget*>(fromUtf8(to.name)))
            target->setFocus(action == ui::KeyAction::FocusNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        break;
    }
    case ui::KeyAction::Click:
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->click();
        break;
    case ui::KeyAction::Nothing:
        break;
    }
    // Taken here, so the key reaches neither the control's own handling nor the window.
    event->accept();
    return true;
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
            edit->installEventFilter(this);
            control = edit;
            break;
        }
        case ui::ControlKind::Button: {
            auto* button = new TButton(this);
            button->setText(fromUtf8(c.caption));
            button->installEventFilter(this);
            control = button;
            break;
        }
        }
        control->setObjectName(fromUtf8(c.name));
        control->setGeometry(toRect(c.bounds));
        // Set on every control, so that assistive technology hears the description's names and
        // not what Qt would make of a label's text or a button's mnemonic.
        control->setAccessibleName(fromUtf8(ui::accessibleName(*description_, c)));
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

    // A control that gets the focus, by the keyboard, the mouse or the program, is shown: a
    // window smaller than its controls would otherwise hide where the user types.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The whole control: QScrollArea::ensureWidgetVisible shows only a field's caret.
        if (now && scrollArea_->widget()->isAncestorOf(now)) {
            const QRect r(now->mapTo(scrollArea_->widget(), QPoint()), now->size());
            scrollArea_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
        }
    });

    if (auto* first = findChild<QWidget*>(fromUtf8(ui::firstFocus(*description_).name)))
        first->setFocus(Qt::OtherFocusReason);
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
