// The language of ladderview's menus, tool-bar tips, dialogs and status
// texts: the program's own (Chinese menus, English status texts), or
// English throughout, from the user's locale or the --lang option.
#ifndef APP_TRANSLATION_H_
#define APP_TRANSLATION_H_

#include <QString>
#include <functional>
#include <optional>

namespace rungwise {

enum class Language { kOwn, kEnglish };

// As gettext picks the language of messages: the first of LC_ALL,
// LC_MESSAGES and LANG that is set names the locale; LANGUAGE's first entry
// goes before it unless the locale is the C one ("C", "POSIX"). English
// when the name picked is "en" or starts with "en_", "en." or "en@".
// `get` reads a variable (null when unset).
Language LanguageOfEnvironment(
    const std::function<const char*(const char*)>& get);
Language LanguageOfEnvironment();

// "en" or "zh", as --lang takes them; nothing for another name.
std::optional<Language> LanguageNamed(const QString& name);

// Installs the English translation in the application (which must exist),
// or for the program's own texts takes it out again. False when it cannot
// be loaded. Windows made after it show its texts.
bool InstallLanguage(Language language);

// The translation's resource, for the tests.
inline constexpr char kEnglishTranslation[] = ":/translations/rungwise_en.qm";

}  // namespace rungwise

#endif  // APP_TRANSLATION_H_
