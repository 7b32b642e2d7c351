#include "widgetdialogs.h"

#include "plainqttexts.h"
#include "qsdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString userStartFolder()
{
    return WidgetDialogs::startFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                      QDir::homePath());
}

// Qt's save chooser, which asks before it replaces a file through the
// program's own question rather than in a box of its own: the question shows
// the name as it is by the program's own means, whatever Qt's box does with
// its labels. It declares no class of its own to Qt's meta-object system: Qt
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
    PlainQtTexts::showPlain(box);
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
    PlainQtTexts::install();
}

void WidgetDialogs::prepareOpenChooser(QFileDialog &chooser, const QString &filter, const QString &folder)
{
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        chooser.setNameFilter(filter);
    chooser.setDirectory(folder);
    PlainQtTexts::install();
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
