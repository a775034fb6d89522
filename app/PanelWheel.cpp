#include "PanelWheel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class WheelToPage : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Left unaccepted, the wheel goes on to the parents, and so to the page's scroll area.
        event->ignore();
        return true;
    }
};

} // namespace

void keepTheWheelFromUnfocusedBoxes(QWidget* root)
{
    auto* filter = new WheelToPage(root);
    QList<QWidget*> boxes;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        boxes << box;
    for (QComboBox* box : root->findChildren<QComboBox*>())
        boxes << box;
    for (QAbstractSlider* box : root->findChildren<QAbstractSlider*>())
        if (!qobject_cast<QScrollBar*>(box))
            boxes << box;
    for (QWidget* box : boxes) {
        // A wheel turn over a box would otherwise give it the focus before it sees the event.
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(filter);
    }
}
