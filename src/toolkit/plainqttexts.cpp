#include "plainqttexts.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextDocument>
#include <QToolTip>

namespace {

bool inFileChooser(const QObject *object)
{
    for (; object; object = object->parent()) {
        if (qobject_cast<const QFileDialog *>(object))
            return true;
    }
    return false;
}

// Shows the tooltip of the list item under the pointer escaped where it looks
// like markup, its spaces kept and its lines unwrapped as a plain tooltip
// shows them; answers false for any other, which the list shows itself.
bool showListToolTip(QObject *viewport, const QHelpEvent &event)
{
    auto *list = qobject_cast<QAbstractItemView *>(viewport->parent());
    if (!list || list->viewport() != viewport || !inFileChooser(list))
        return false;
    const QModelIndex item = list->indexAt(event.pos());
    const QString tip = item.data(Qt::ToolTipRole).toString();
    if (!Qt::mightBeRichText(tip))
        return false;
    QToolTip::showText(event.globalPos(),
                       QStringLiteral("<p style=\"white-space: pre\">") + tip.toHtmlEscaped() + QStringLiteral("</p>"),
                       list->viewport(), list->visualRect(item));
    return true;
}

} // namespace

void PlainQtTexts::install()
{
    static QPointer<PlainQtTexts> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new PlainQtTexts(application);
    application->installEventFilter(installed);
}

void PlainQtTexts::showPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

bool PlainQtTexts::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // Qt's box makes its label bare and gives it its text once the label
        // is in the box's layout: told here, the label never takes the text
        // as markup, not even for the accessibility tools, which may read it
        // at once.
        auto *label = qobject_cast<QLabel *>(static_cast<QChildEvent *>(event)->child());
        if (label && qobject_cast<QMessageBox *>(watched))
            label->setTextFormat(Qt::PlainText);
        break;
    }
    case QEvent::Polish:
        // However a box came by its labels, it is polished as it is shown,
        // before it is first laid out.
        if (auto *box = qobject_cast<QMessageBox *>(watched))
            showPlain(*box);
        break;
    case QEvent::ToolTip:
        return showListToolTip(watched, *static_cast<QHelpEvent *>(event));
    default:
        break;
    }
    return false;
}
