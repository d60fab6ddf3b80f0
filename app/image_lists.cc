#include "app/image_lists.h"

#include <QString>

// The resources are linked from a static library, whose initialiser the
// linker would otherwise drop.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace rungwise {
namespace {

void EnsureIconResources() {
  static const bool initialised = (InitIconResources(), true);
  (void)initialised;
}

}  // namespace

QIcon ImageList::Icon(int index) const {
  if (index < 0 || index >= count()) return QIcon();
  EnsureIconResources();
  return QIcon(QStringLiteral(":/icons/%1/%2.svg")
                   .arg(QLatin1String(folder_), QLatin1String(files_[index])));
}

QIcon ApplicationIcon() {
  EnsureIconResources();
  QIcon icon;
  for (const int size : {16, 24, 32, 48}) {
    icon.addFile(QStringLiteral(":/icons/app/rungwise-%1.png").arg(size),
                 QSize(size, size));
  }
  return icon;
}

}  // namespace rungwise
