// The consent window: who is asked, in which language, what is stored and reported.

#include "game/analytics/consent_window.h"

#include <gtest/gtest.h>

#include "game/analytics/firebase_manager.h"
#include "game/economy/saved_state.h"
#include "support/world.h"

namespace Marivo {
namespace {

class ConsentTest : public ::testing::Test {
 protected:
  engine::FixedSystemInfo& System() { return static_cast<engine::FixedSystemInfo&>(*world_.Engine().system); }
  engine::PreferencesStore& Prefs() { return *world_.Engine().preferences; }
  int Saves() { return static_cast<engine::MemoryPreferences&>(Prefs()).Saves(); }
  std::unique_ptr<GDPR> Start(const std::string& country, LanguageCode language,
                              const std::string& privacyPage = "https://marivo.example/privacy") {
    System().countryCode = country;
    auto gdpr = std::make_unique<GDPR>(world_.Root(), saved_, System(), privacyPage,
                                       [this](const std::string& name, const std::string& value) {
                                         analytics_.FirebaseEvent("Marivo", name, value);
                                       });
    gdpr->Start(language);
    world_.Step();
    return gdpr;
  }

  testing_support::World world_;
  SavedState saved_{*world_.Engine().preferences};
  FirebaseManager analytics_;
};

TEST_F(ConsentTest, OnlyTheListedCountriesAreAskedAndOthersAreSettledAtOnce) {
  struct Case {
    std::string country;
    bool asked;
  };
  for (const Case& c : {Case{"ES", true}, Case{"GB", true}, Case{"SE", true}, Case{"CZ", false}, Case{"CH", false},
                        Case{"US", false}, Case{"es", false}, Case{"", false}}) {
    Prefs().SetInt("GDPR_SHOWN", 0);
    analytics_.eventList.clear();
    const int saves = Saves();
    auto gdpr = Start(c.country, LanguageCode::EN);
    EXPECT_EQ(gdpr->IsShowing(), c.asked) << c.country;
    EXPECT_EQ(Prefs().GetInt("GDPR_SHOWN"), c.asked ? 0 : 1) << c.country;
    EXPECT_EQ(Saves(), saves + (c.asked ? 0 : 1)) << c.country;
    EXPECT_EQ(analytics_.eventList.size(), c.asked ? 1u : 0u) << c.country;
    EXPECT_EQ(gdpr->localeCountry, c.country.empty() ? std::nullopt : std::optional(c.country));
  }
  EXPECT_NE(world_.Log().Text().find("LOCALE COUNTRY: NULL"), std::string::npos);
}

TEST_F(ConsentTest, TheNoticeSpeaksTheGamesLanguageWhateverTheCountry) {
  struct Case {
    LanguageCode language;
    const char* accept;
    const char* secondParagraph;
  };
  const Case cases[] = {
      {LanguageCode::EN, "Accept", "We use identifiers"},
      {LanguageCode::ES, "Aceptar", "Usamos identificadores"},
      {LanguageCode::FR, "Acceptez", "Nous utilisons des identifiants"},
      {LanguageCode::PT, "Aceite", "Usamos identificadores para fornecer"},
      {LanguageCode::RU, "Принять", "Мы используем идентификаторы"},
      {LanguageCode::DE, "Akzeptieren", "Wir verwenden Kennungen"},
      {LanguageCode::IT, "Accettare", "Utilizziamo gli identificatori"},
      {LanguageCode::ID, "Terima", "Kami memakai pengenal"},
  };
  for (const Case& c : cases) {
    const std::string name = LanguageCodeName(c.language);
    auto gdpr = Start("ES", c.language);
    EXPECT_EQ(world_.Get("GDPR/Window/Accept/Text").label()->text, c.accept) << name;
    EXPECT_NE(gdpr->Text().find(std::string("\r\n\r\n") + c.secondParagraph), std::string::npos) << name;
    EXPECT_NE(gdpr->Text().find("<link=https://marivo.example/privacy>"), std::string::npos) << name;
    gdpr.reset();
    world_.Step();
  }
}

TEST_F(ConsentTest, ANoticeOnScreenFollowsAChangeOfLanguage) {
  auto gdpr = Start("DE", LanguageCode::EN);
  gdpr->FollowLanguage(LanguageCode::RU);
  EXPECT_EQ(world_.Get("GDPR/Window/Accept/Text").label()->text, "Принять");
  EXPECT_EQ(gdpr->Text().rfind("Мы очень серьёзно", 0), 0u) << gdpr->Text();
  // A hidden notice only remembers the language for when it shows again.
  world_.Press("GDPR/Window/Close");
  gdpr->FollowLanguage(LanguageCode::IT);
  EXPECT_FALSE(gdpr->IsShowing());
  EXPECT_EQ(world_.Get("GDPR/Window/Accept/Text").label()->text, "Принять");
}

TEST_F(ConsentTest, AcceptingAndClosingBothSettleButOnlyAcceptingIsReported) {
  auto gdpr = Start("FR", LanguageCode::FR);
  world_.Press("GDPR/Window/Accept");
  EXPECT_FALSE(gdpr->IsShowing());
  EXPECT_EQ(Prefs().GetInt("GDPR_SHOWN"), 1);
  EXPECT_EQ(analytics_.eventList,
            (std::vector<FirebaseEvent>{{"Marivo", "GDPR", "Mostrar"}, {"Marivo", "GDPR", "Aceptar"}}));
  // Settled: the next start shows nothing and reports nothing.
  gdpr.reset();
  world_.Step();
  analytics_.eventList.clear();
  EXPECT_FALSE(Start("FR", LanguageCode::FR)->IsShowing());
  EXPECT_TRUE(analytics_.eventList.empty());

  Prefs().SetInt("GDPR_SHOWN", 0);
  auto closed = Start("IT", LanguageCode::IT);
  world_.Press("GDPR/Window/Close");
  EXPECT_FALSE(closed->IsShowing());
  EXPECT_EQ(Prefs().GetInt("GDPR_SHOWN"), 1);
  EXPECT_EQ(analytics_.eventList, (std::vector<FirebaseEvent>{{"Marivo", "GDPR", "Mostrar"}}));
}

TEST_F(ConsentTest, UnansweredTheNoticeComesBackAtTheNextStart) {
  Start("PT", LanguageCode::PT).reset();
  world_.Step();
  EXPECT_EQ(Prefs().GetInt("GDPR_SHOWN"), 0);
  EXPECT_TRUE(Start("PT", LanguageCode::PT)->IsShowing());
}

TEST_F(ConsentTest, TheLinkOpensThePrivacyPage) {
  auto gdpr = Start("ES", LanguageCode::ES);
  world_.Step();  // the label lays its links out when drawn
  world_.Screenshot("consent_layout");
  const auto& links = world_.Get("GDPR/Window/Text").label()->linkAreas;
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links.front().id, "https://marivo.example/privacy");
  // A mouse resting on the link lights it: the notice's label asks for the hover colour.
  engine::Node& text = world_.Get("GDPR/Window/Text");
  EXPECT_TRUE(text.label()->doesColorChangeOnHover);
  const engine::Rect area = links.front().area;
  world_.Engine().input.PointerHover(text.WorldTransform().Apply({area.x + area.w / 2, area.y + area.h / 2}));
  world_.Step();
  EXPECT_EQ(text.label()->hoveredLink, "https://marivo.example/privacy");
  gdpr->OpenPrivacyPolicy();
  EXPECT_EQ(System().lastLink, "https://marivo.example/privacy");
}

// A build without a privacy page: the sentence reads whole, with no link that leads nowhere.
TEST_F(ConsentTest, WithoutAPrivacyPageTheNoticeShowsNoLink) {
  auto gdpr = Start("IT", LanguageCode::IT, "");
  world_.Step();
  EXPECT_EQ(gdpr->Text().find("<link"), std::string::npos);
  EXPECT_NE(gdpr->Text().find("accettare la nostra politica di utilizzo dei dati."), std::string::npos) << gdpr->Text();
  EXPECT_TRUE(world_.Get("GDPR/Window/Text").label()->linkAreas.empty());
  gdpr->OpenPrivacyPolicy();
  EXPECT_EQ(System().lastLink, "");
}

TEST_F(ConsentTest, TheAnswerIsStoredAsGivenAndDecidesPersonalisedAds) {
  struct Case {
    const char* country;
    const char* press;  // "" for no answer
    int stored;         // GDPR_ACCEPTED, -1 absent
    bool personalised;
  };
  // In this order: the answers are kept from one case to the next.
  const Case cases[] = {{"CH", "", -1, true},
                        {"FR", "", -1, false},
                        {"FR", "Accept", 1, true},
                        {"FR", "Close", 0, false}};
  for (const Case& c : cases) {
    Prefs().SetInt("GDPR_SHOWN", 0);
    auto gdpr = Start(c.country, LanguageCode::FR);
    std::vector<bool> told;
    gdpr->onAnswer = [&](bool personalised) { told.push_back(personalised); };
    if (*c.press) world_.Press(std::string("GDPR/Window/") + c.press);
    EXPECT_EQ(Prefs().GetInt("GDPR_ACCEPTED", -1), c.stored) << c.country << " " << c.press;
    EXPECT_EQ(gdpr->PersonalisedAdsAllowed(), c.personalised) << c.country << " " << c.press;
    EXPECT_EQ(told, *c.press ? std::vector<bool>{c.personalised} : std::vector<bool>{}) << c.press;
    gdpr.reset();
    world_.Step();
  }
}

// Pictures for review and docs/screens: build/test-screens/consent_<language>.png.
TEST_F(ConsentTest, Screenshots) {
  for (LanguageCode language : kAllLanguages) {
    auto gdpr = Start("ES", language);
    EXPECT_FALSE(world_.Screenshot("consent_" + LanguageCodeName(language)).empty());
    gdpr.reset();
    world_.Step();
  }
}

}  // namespace
}  // namespace Marivo
