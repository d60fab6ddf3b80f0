#include "app/find_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace rungwise {

std::optional<FindRequest> AskFind(QWidget* parent, const FindRequest& last) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FindDialog"));
  dialog.setWindowTitle(QCoreApplication::translate("FindDialog", "查找"));
  auto* column = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QCoreApplication::translate(
                               "FindDialog", "Find tag, block or remark text:"),
                           &dialog);
  auto* text = new QLineEdit(last.text, &dialog);
  text->setObjectName(QStringLiteral("FindText"));
  text->selectAll();
  label->setBuddy(text);
  auto* whole_word = new QCheckBox(
      QCoreApplication::translate("FindDialog", "&Whole word"), &dialog);
  whole_word->setObjectName(QStringLiteral("WholeWord"));
  whole_word->setChecked(last.options.whole_word);
  auto* match_case = new QCheckBox(
      QCoreApplication::translate("FindDialog", "Match &case (ASCII letters)"),
      &dialog);
  match_case->setObjectName(QStringLiteral("MatchCase"));
  match_case->setChecked(last.options.match_case);
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                   &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog,
                   &QDialog::reject);
  column->addWidget(label);
  column->addWidget(text);
  column->addWidget(whole_word);
  column->addWidget(match_case);
  column->addWidget(buttons);
  text->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  FindRequest request{text->text().trimmed(),
                      {.whole_word = whole_word->isChecked(),
                       .match_case = match_case->isChecked()}};
  if (request.text.isEmpty()) return std::nullopt;
  return request;
}

}  // namespace rungwise
