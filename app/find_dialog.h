// The Find dialog of ladderview: the text, and whether it must stand as a
// whole word and match the case of its ASCII letters.
#ifndef APP_FIND_DIALOG_H_
#define APP_FIND_DIALOG_H_

#include <QString>
#include <optional>

#include "ladder/find.h"

class QWidget;

namespace rungwise {

struct FindRequest {
  QString text;
  ladder::FindOptions options;
};

// Asks with the last request filled in; nothing when the user cancels or
// leaves the text empty.
std::optional<FindRequest> AskFind(QWidget* parent, const FindRequest& last);

}  // namespace rungwise

#endif  // APP_FIND_DIALOG_H_
