#include "widgetdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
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
    // Each label is told, as Qt 6.4's box keeps its format from the label of
    // the explanation.
    box.setTextFormat(Qt::PlainText);
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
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
}

void WidgetDialogs::prepareOpenChooser(QFileDialog &chooser, const QString &filter, const QString &folder)
{
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        chooser.setNameFilter(filter);
    chooser.setDirectory(folder);
}

std::optional<QString> WidgetDialogs::saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                                        const QString &filter)
{
    QFileDialog chooser(parent);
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
