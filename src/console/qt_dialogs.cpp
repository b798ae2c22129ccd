#include "console/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace tovi {

namespace {
QString text(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }
}  // namespace

Answer QtDialogs::message_box(const std::string& message, const std::string& title, Icon icon,
                              Buttons buttons) {
    QMessageBox box(parent_);
    box.setWindowTitle(text(title));
    box.setText(text(message));
    switch (icon) {
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    // Enter gives the default answer; Escape answers No, or closes an OK box.
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    const int result = box.exec();
    if (buttons == Buttons::Ok) return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::string QtDialogs::input_box(const std::string& prompt, const std::string& title) {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent_, text(title), text(prompt), QLineEdit::Normal, {}, &ok);
    return ok ? bytes(typed) : std::string();
}

QString qt_filter(const std::string& filter) {
    const QStringList parts = text(filter).split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString pattern = parts[i + 1];
        // Qt reads the patterns from the parentheses of the name.
        if (!name.contains('('))
            name += " (" + pattern + ")";
        else
            name = name.left(name.indexOf('(')) + "(" + pattern + ")";
        entries << name;
    }
    return entries.join(";;");
}

namespace {

// The file dialog, in the request's folder with its name proposed. A proposed
// name that carries a folder of its own (the file remembered from the last
// save or load) is proposed in that folder.
std::optional<std::string> run_file_dialog(QWidget* parent, const FileDialogRequest& request,
                                           QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qt_filter(request.filter));
    if (!request.default_extension.empty())
        dialog.setDefaultSuffix(text(request.default_extension));
    const QDir folder(text(request.folder));
    if (request.proposed_name.empty()) {
        dialog.setDirectory(folder);
    } else {
        const QFileInfo proposed(folder, text(request.proposed_name));
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

std::optional<std::string> QtDialogs::open_file(const FileDialogRequest& request) {
    return run_file_dialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtDialogs::save_file(const FileDialogRequest& request) {
    return run_file_dialog(parent_, request, QFileDialog::AcceptSave);
}

}  // namespace tovi
