#include "widgetdialogs.h"

#include "qsdialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolTip>

namespace {

QString userStartFolder()
{
    return WidgetDialogs::startFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                      QDir::homePath());
}

// The box shows its texts as they are. Each label is told, as Qt 6.4's box
// keeps its format from the label of the explanation.
void showPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

// Keeps Qt's own chooser from reading the names it shows as markup. Its
// questions name files and folders ("Are you sure you want to delete '%1'?",
// "'%1' is write protected.", "%1\nFile not found.", "%1\nDirectory not
// found.") and the tooltips of its side list name folders, and Qt reads any
// of them that looks like markup as markup: a name such as
// "<img src=&#47;dev&#47;zero>.brvd", which any download may carry, has the
// label read the device it names when it is laid out, and one naming a named
// pipe waits on it for good.
class PlainChooserTexts : public QObject
{
public:
    explicit PlainChooserTexts(QFileDialog &chooser)
        : QObject(&chooser)
    {
        chooser.installEventFilter(this);
        for (QAbstractItemView *list : chooser.findChildren<QAbstractItemView *>())
            list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            childAdded(watched, static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::Polish:
            // However the box came by its labels, it is polished as it is
            // shown, before it is first laid out.
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                showPlain(*box);
            break;
        case QEvent::ToolTip:
            return showToolTip(watched, static_cast<QHelpEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    void childAdded(QObject *parent, QObject *child)
    {
        // Qt's questions are boxes on the chooser, still being built when
        // they are added: each is watched as it builds its labels.
        if (parent == this->parent()) {
            if (child->isWidgetType())
                child->installEventFilter(this);
            return;
        }
        // Qt's box makes its label bare and gives it its text once the label
        // is in the box's layout: told here, the label never takes the text
        // as markup, not even for the accessibility tools that may read it
        // at once.
        auto *label = qobject_cast<QLabel *>(child);
        if (label && qobject_cast<QMessageBox *>(parent))
            label->setTextFormat(Qt::PlainText);
    }

    // Shows the tooltip of the list item under the pointer escaped where it
    // looks like markup, its spaces kept and its lines unwrapped as a plain
    // tooltip shows them; any other is left to the list.
    bool showToolTip(QObject *watched, const QHelpEvent *event) const
    {
        auto *list = qobject_cast<QAbstractItemView *>(watched->parent());
        if (!list || list->viewport() != watched)
            return false;
        const QModelIndex item = list->indexAt(event->pos());
        const QString tip = item.data(Qt::ToolTipRole).toString();
        if (!Qt::mightBeRichText(tip))
            return false;
        QToolTip::showText(event->globalPos(),
                           QStringLiteral("<p style=\"white-space: pre\">") + tip.toHtmlEscaped()
                               + QStringLiteral("</p>"),
                           list->viewport(), list->visualRect(item));
        return true;
    }
};

// Qt's save chooser, which asks before it replaces a file through the
// program's own question, showing the name as it is, rather than in a box of
// its own. It declares no class of its own to Qt's meta-object system: Qt
// leaves the choosing to the platform's native chooser, where there is one,
// only for a chooser of Qt's own class, and a native chooser asks in its own
// words.
class SaveChooser : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // Where the platform's native chooser does the choosing, Qt's own is
        // kept off the screen, and the native one has asked by now.
        if (testAttribute(Qt::WA_DontShowOnScreen) || acceptMode() != AcceptSave || fileMode() != AnyFile
            || testOption(DontConfirmOverwrite)) {
            QFileDialog::accept();
            return;
        }
        // The file the chooser would replace, where Qt's chooser asks.
        const QStringList chosen = selectedFiles();
        const QFileInfo file(chosen.value(0));
        if (chosen.isEmpty() || !file.exists() || file.isDir()) {
            QFileDialog::accept();
            return;
        }
        // Qt's words, with Qt's "No" the program's "Cancel".
        if (!QSDialogs::showChoice(QStringLiteral("%1 already exists.").arg(file.fileName()),
                                   QStringLiteral("Do you want to replace it?"), QStringLiteral("Replace"), this))
            return;
        setOption(DontConfirmOverwrite);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, false);
    }
};

} // namespace

void WidgetDialogs::prepareAlert(QMessageBox &box, const QString &message, const QString &explanation)
{
    box.setWindowTitle(QStringLiteral("Error"));
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(explanation);
    // The texts carry file names and error texts from outside, which the box
    // would read as markup where they look like it, and its labels would read
    // the files that markup names; the program writes no markup of its own.
    showPlain(box);
}

QString WidgetDialogs::defaultSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)*?]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

void WidgetDialogs::showError(const QString &message, const QString &explanation, QWidget *parent)
{
    QMessageBox box(parent);
    prepareAlert(box, message, explanation);
    box.setStandardButtons(QMessageBox::NoButton);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    QApplication::beep();
    box.exec();
}

bool WidgetDialogs::showChoice(const QString &message, const QString &explanation, const QString &actionCaption,
                               QWidget *parent)
{
    QMessageBox box(parent);
    prepareAlert(box, message, explanation);
    box.setStandardButtons(QMessageBox::NoButton);
    QPushButton *action = box.addButton(actionCaption, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    QApplication::beep();
    box.exec();
    return box.clickedButton() == action;
}

QString WidgetDialogs::startFolder(const QString &documents, const QString &home)
{
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return home;
}

void WidgetDialogs::prepareSaveChooser(QFileDialog &chooser, const QString &proposedName, const QString &filter,
                                       const QString &folder)
{
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    if (!filter.isEmpty()) {
        chooser.setNameFilter(filter);
        chooser.setDefaultSuffix(defaultSuffix(filter));
    }
    if (QFileInfo(proposedName).isRelative() && !proposedName.contains(QLatin1Char('/')))
        chooser.setDirectory(folder);
    chooser.selectFile(proposedName);
    new PlainChooserTexts(chooser);
}

void WidgetDialogs::prepareOpenChooser(QFileDialog &chooser, const QString &filter, const QString &folder)
{
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        chooser.setNameFilter(filter);
    chooser.setDirectory(folder);
    new PlainChooserTexts(chooser);
}

std::optional<QString> WidgetDialogs::saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                                        const QString &filter)
{
    SaveChooser chooser(parent);
    prepareSaveChooser(chooser, proposedName, filter, userStartFolder());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(chooser.selectedFiles().constFirst()).absoluteFilePath();
}

std::optional<QString> WidgetDialogs::openFileDialog(QWidget *parent, const QString &filter)
{
    QFileDialog chooser(parent);
    prepareOpenChooser(chooser, filter, userStartFolder());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(chooser.selectedFiles().constFirst()).absoluteFilePath();
}
