// SPDX-License-Identifier: MIT
#include "frontends/qt/announcement.h"


#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace {

// It takes no focus and lets mouse events pass through, so only its accessible, made by the
// factory below, is noticed.
class TAnnouncement : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncement(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("announcement"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Not empty: a widget of no size counts as off screen, and screen readers pass over it.
        setGeometry(0, 0, 1, 1);
    }
};

QAccessibleInterface* announcementAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TAnnouncement") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

}  // namespace

void Announce(QWidget* control, const QString& text)
{
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(announcementAccessible), true);
    // The announcement sits beside the control in its parent; a control without a parent holds it
    // itself.
    QWidget* place = control->parentWidget() ? control->parentWidget() : control;
    // One announcement per parent is reused, looked up among direct children only.
    auto* announcement = place->findChild<TAnnouncement*>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement)
        announcement = new TAnnouncement(place);
    // Hiding and showing again makes the notification appear anew, even for an unchanged text.
    announcement->hide();
    announcement->setAccessibleName(text);
    announcement->show();
}

#include "announcement.moc"
