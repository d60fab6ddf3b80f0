#include "app/translation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cstdlib>
#include <string_view>

namespace rungwise {
namespace {

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

bool NamesEnglish(std::string_view name) {
  if (!name.starts_with("en")) return false;
  return name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@';
}

}  // namespace

Language LanguageOfEnvironment(
    const std::function<const char*(const char*)>& get) {
  const char* locale = nullptr;
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (Set(get(variable))) {
      locale = get(variable);
      break;
    }
  }
  const std::string_view named = locale != nullptr ? locale : "";
  const bool c_locale = named == "C" || named == "POSIX" ||
                        named.starts_with("C.") || named.starts_with("C@");
  if (const char* languages = get("LANGUAGE"); Set(languages) && !c_locale) {
    const std::string_view list = languages;
    return NamesEnglish(list.substr(0, list.find(':'))) ? Language::kEnglish
                                                        : Language::kOwn;
  }
  return NamesEnglish(named) ? Language::kEnglish : Language::kOwn;
}

Language LanguageOfEnvironment() {
  return LanguageOfEnvironment(
      [](const char* variable) { return std::getenv(variable); });
}

std::optional<Language> LanguageNamed(const QString& name) {
  if (name == QLatin1String("en")) return Language::kEnglish;
  if (name == QLatin1String("zh")) return Language::kOwn;
  return std::nullopt;
}

bool InstallLanguage(Language language) {
  // Kept for the application's life, as the translator must be.
  static QTranslator* english = nullptr;
  if (language == Language::kOwn) {
    if (english != nullptr) QCoreApplication::removeTranslator(english);
    return true;
  }
  if (english == nullptr) {
    english = new QTranslator(QCoreApplication::instance());
    if (!english->load(QString::fromLatin1(kEnglishTranslation))) {
      delete english;
      english = nullptr;
      return false;
    }
  }
  return QCoreApplication::installTranslator(english);
}

}  // namespace rungwise
