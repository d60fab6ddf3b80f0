// The English interface: the Linguist file translates every text, the
// tables' texts are all in it, the locale picks the language as gettext
// does, and the real window shows no Chinese text once English is asked for.
#include "app/translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>
#include <string>

#include "app/main_menu.h"
#include "app/tool_bar.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{9fff}]"));

struct Message {
  QString context;
  QString source;
  QString translation;
  bool finished = true;
};

std::vector<Message> ReadTs() {
  QFile file(
      QStringLiteral(RUNGWISE_SOURCE_DIR "/app/translations/rungwise_en.ts"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::vector<Message> messages;
  QString context;
  Message message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == u"message") {
      messages.push_back(message);
    }
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"message") {
      message = Message{context, {}, {}};
    } else if (xml.name() == u"source") {
      message.source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      message.finished =
          xml.attributes().value(QLatin1String("type")).isEmpty();
      message.translation = xml.readElementText();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

TEST(TranslationTest, EveryTextIsTranslatedIntoEnglish) {
  const std::vector<Message> messages = ReadTs();
  ASSERT_GT(messages.size(), 100u);
  for (const Message& m : messages) {
    SCOPED_TRACE(m.source.toStdString());
    EXPECT_TRUE(m.finished);
    EXPECT_FALSE(m.translation.isEmpty());
    EXPECT_FALSE(m.translation.contains(kChinese));
  }
  // And every text of the menu and tool-bar tables is in the file.
  QSet<QString> menu, tools;
  for (const Message& m : messages) {
    (m.context == "Menu" ? menu : tools).insert(m.source);
  }
  for (const MenuEntry& entry : MainMenuEntries()) {
    if (std::string(entry.caption) == "-") continue;
    EXPECT_TRUE(menu.contains(QString::fromUtf8(entry.caption))) << entry.name;
  }
  for (const ToolEntry& entry : ToolBarEntries()) {
    if (entry.hint == nullptr) continue;
    EXPECT_TRUE(tools.contains(QString::fromUtf8(entry.hint))) << entry.name;
  }
}

TEST(TranslationTest, TheLocalePicksTheLanguageAsGettextDoes) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    Language language;
  } cases[] = {
      {{}, Language::kOwn},
      {{{"LANG", "C"}}, Language::kOwn},
      {{{"LANG", "zh_CN.UTF-8"}}, Language::kOwn},
      {{{"LANG", "en_US.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "en"}}, Language::kEnglish},
      {{{"LANG", "eng_XX"}}, Language::kOwn},  // not English's name
      {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}},
       Language::kEnglish},
      {{{"LC_ALL", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}},
       Language::kOwn},
      {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "en:zh"}}, Language::kEnglish},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN"}}, Language::kOwn},
      {{{"LANGUAGE", "en"}}, Language::kEnglish},  // no locale set
      // The C locale takes no LANGUAGE, as gettext has it.
      {{{"LC_ALL", "C"}, {"LANGUAGE", "en"}}, Language::kOwn},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, Language::kOwn},
      {{{"LANG", ""}, {"LC_MESSAGES", "en_US"}}, Language::kEnglish},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(LanguageOfEnvironment([&](const char* name) -> const char* {
                const auto it = c.env.find(name);
                return it == c.env.end() ? nullptr : it->second.c_str();
              }),
              c.language);
  }
  EXPECT_EQ(LanguageNamed(QStringLiteral("en")), Language::kEnglish);
  EXPECT_EQ(LanguageNamed(QStringLiteral("zh")), Language::kOwn);
  EXPECT_EQ(LanguageNamed(QStringLiteral("fr")), std::nullopt);
}

class EnglishWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    InstallLanguage(Language::kOwn);
    WindowTest::TearDown();
  }
};

// Texts the window shows: menus, items, tool-bar tips, dock titles.
std::vector<QString> ShownTexts(TFrmMain& window) {
  std::vector<QString> texts;
  for (const QAction* action : window.menuBar()->findChildren<QAction*>()) {
    if (!action->text().isEmpty()) texts.push_back(action->text());
  }
  for (const QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
    texts.push_back(menu->title());
  }
  for (const QToolButton* button : window.findChildren<QToolButton*>()) {
    if (!button->toolTip().isEmpty()) texts.push_back(button->toolTip());
  }
  for (const QDockWidget* dock : window.findChildren<QDockWidget*>()) {
    texts.push_back(dock->windowTitle());
  }
  return texts;
}

TEST_F(EnglishWindowTest, TheWindowShowsEnglishOnceAskedAndChineseElse) {
  {
    TFrmMain& window = Open(std::string(kExample));
    int chinese = 0;
    for (const QString& text : ShownTexts(window))
      chinese += text.contains(kChinese);
    EXPECT_GT(chinese, 50);  // the program's own texts, as before
    auto* file = window.findChild<QMenu*>(QStringLiteral("File1"));
    EXPECT_EQ(file->title(), QString::fromUtf8("文件(&F)"));
  }
  ASSERT_TRUE(QFile::exists(QString::fromLatin1(kEnglishTranslation)));
  ASSERT_TRUE(InstallLanguage(Language::kEnglish));
  TFrmMain& window = Open(std::string(kExample));
  const std::vector<QString> texts = ShownTexts(window);
  EXPECT_GT(texts.size(), 80u);
  for (const QString& text : texts) {
    EXPECT_FALSE(text.contains(kChinese)) << text.toStdString();
  }
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("File1"))->title(),
            "&File");
  EXPECT_EQ(window.findChild<QToolButton*>(QStringLiteral("btn3"))->toolTip(),
            "Open project");
  // A command the viewer does not carry out says so, in English.
  window.findChild<QAction*>(QStringLiteral("Save1"))->trigger();
  EXPECT_EQ(window.PanelText(2), "not available in this viewer");
  window.findChild<QToolButton*>(QStringLiteral("btn10"))->click();
  EXPECT_EQ(window.PanelText(2), "not available in this viewer");
}

}  // namespace
}  // namespace rungwise::testing
