#pragma once
// The data-protection notice. Players whose device reports a country of the European list
// see it at every start until they answer (accept, or close); everyone else never sees it
// and is marked as handled at once. Only acceptance is reported to analytics.
//
// The answer means what it says: in the listed countries ads are asked for without
// personalisation ("npa") until the player accepts; closing the notice is a refusal and is
// stored as one. The settings open the notice again, so the answer can be changed later.
// Outside the list nothing of this applies. While the notice shows it takes the back key.
//
// The notice carries its own texts (in every language of the game) and a link to the privacy-policy page,
// a setting of the build; a build without one shows the last sentence without a link
// rather than a link to nowhere.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/economy/consent_record.h"
#include "game/economy/economy_links.h"
#include "game/text/language_code.h"

namespace engine {
class Node;
class SystemInfo;
}  // namespace engine

namespace Marivo {

// The countries asked for consent (ISO 3166 alpha-2, upper case).
inline constexpr std::array<std::string_view, 27> kConsentCountries = {
    "AT", "BE", "BG", "HR", "CY", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT",
    "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

// The notice's texts in one language.
struct ConsentTexts {
  const char* accept;
  const char* paragraph1;
  const char* paragraph2;
  const char* beforeLink;
  const char* linkLabel;
};
// Every language of the game has its own.
const ConsentTexts& ConsentTextsFor(LanguageCode language);

class GDPR {
 public:
  // Whether players in `country` are asked (exact match: upper case, no trimming).
  static bool AsksIn(std::string_view country);

  // Builds the (hidden) window under `parent`. `privacyPolicyUrl` is the link's target and
  // the page the privacy button opens; the window's analytics events go to `report`.
  GDPR(engine::Node& parent, ConsentRecord& record, engine::SystemInfo& system, std::string privacyPolicyUrl,
       EventReport report);
  ~GDPR();
  GDPR(const GDPR&) = delete;
  GDPR& operator=(const GDPR&) = delete;

  // The start-up check; `language` is the language in force (the controller has loaded it).
  void Start(LanguageCode language);

  bool IsUserInEurope();
  static std::optional<std::string> GetLocaleCode(const engine::SystemInfo& system);
  bool isEu(std::string_view i) const { return localeCountry && *localeCountry == i; }
  void EnableGDPRWindow(bool enable);
  void SetGDPRTexts();
  void AcceptGDPR();
  void CancelGDPR();
  void OpenPrivacyPolicy();

  // The device's country is on the list: the notice applies (no log lines).
  bool Applies() const;
  // Personalised ads are allowed: outside the list, or the player accepted.
  bool PersonalisedAdsAllowed() const;
  // Shows the notice again in `language`, the one in force (the settings' privacy entry);
  // only where it applies.
  void Reopen(LanguageCode language);
  // The language in force changed: a notice on screen shows its texts in the new one.
  void FollowLanguage(LanguageCode language);
  // Called with PersonalisedAdsAllowed() after every answer.
  std::function<void(bool personalised)> onAnswer;

  bool IsShowing() const;
  engine::Node* Window() const { return GDPRWindow; }
  // The notice's rich text, as the label shows it.
  std::string Text() const;

  std::optional<std::string> localeCountry;

 private:
  void Settle();
  void Answer(bool accepted);
  void Event(const std::string& value) const;

  ConsentRecord& record_;
  EventReport report_;
  engine::SystemInfo& system_;
  std::string privacyPolicyUrl_;
  LanguageCode language_ = LanguageCode::EN;
  engine::Node* root_ = nullptr;
  engine::Node* blackCurtain = nullptr;
  engine::Node* GDPRWindow = nullptr;
  engine::Node* acceptButtonText = nullptr;
  engine::Node* GDPRText = nullptr;
};

}  // namespace Marivo
