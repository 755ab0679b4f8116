#include "game/analytics/consent_window.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/system_info.h"
#include "game/diagnostics/debug_system.h"
#include "game/text/texts.h"
#include "game/ui/palette.h"

namespace Marivo {

namespace {

constexpr ConsentTexts kEnglish{
    "Accept",
    "We take the protection of your personal data very seriously so we don't collect any sensitive data. You can "
    "play and have fun in a safe way.",
    "We use identifiers to provide product support, analyze errors, offer game statistics and serve relevant ads.",
    "To continue, please accept our ", "Usage Data Policy."};
constexpr ConsentTexts kSpanish{
    "Aceptar",
    "Nos tomamos muy en serio la protección de tus datos personales, por lo que no recopilamos datos confidenciales. "
    "Puedes jugar y divertirte de forma segura.",
    "Usamos identificadores para proporcionar soporte técnico, analizar errores, ofrecer estadísticas del juego y "
    "mostrar anuncios relevantes.",
    "Para continuar, por favor acepta nuestra ", "Política de Uso de datos."};
constexpr ConsentTexts kFrench{
    "Acceptez",
    "Nous prenons très au sérieux la protection de vos données personnelles et ne collectons pas de données "
    "sensibles. Vous pouvez jouer et vous amuser en toute sécurité.",
    "Nous utilisons des identifiants pour fournir un support technique, analyser les erreurs, proposer des "
    "statistiques de jeu et diffuser des annonces pertinentes.",
    "Pour continuer, acceptez notre ", "politique d'utilisation des données."};
constexpr ConsentTexts kPortuguese{
    "Aceite",
    "Nós levamos a proteção dos seus dados pessoais muito a sério, por isso, não coletamos dados confidenciais. Você "
    "pode jogar e se divertir de uma maneira segura.",
    "Usamos identificadores para fornecer suporte técnico, analisar erros, oferecer estatísticas de jogos e exibir "
    "anúncios relevantes.",
    "Para continuar, aceite nossa ", "Política de uso de dados."};
constexpr ConsentTexts kItalian{
    "Accettare",
    "Prendiamo molto sul serio la protezione dei dati personali, quindi non raccogliamo dati riservati. Puoi giocare e "
    "divertirti in sicurezza.",
    "Utilizziamo gli identificatori per fornire supporto tecnico, analizzare errori, offrire statistiche sui giochi e "
    "mostrare annunci pertinenti.",
    "Per continuare, si prega di accettare la nostra ", "politica di utilizzo dei dati."};
constexpr ConsentTexts kGerman{
    "Akzeptieren",
    "Wir nehmen den Schutz deiner persönlichen Daten sehr ernst und erheben daher keine sensiblen Daten. Du kannst "
    "sicher spielen und Spaß haben.",
    "Wir verwenden Kennungen, um Produktsupport zu leisten, Fehler zu analysieren, Spielstatistiken anzubieten und "
    "passende Werbung zu zeigen.",
    "Um fortzufahren, akzeptiere bitte unsere ", "Richtlinie zur Datennutzung."};
constexpr ConsentTexts kRussian{
    "Принять",
    "Мы очень серьёзно относимся к защите ваших персональных данных и поэтому не собираем конфиденциальные данные. "
    "Вы можете играть и развлекаться без опасений.",
    "Мы используем идентификаторы, чтобы оказывать поддержку, анализировать ошибки, предлагать игровую статистику "
    "и показывать подходящую рекламу.",
    "Чтобы продолжить, примите нашу ", "Политику использования данных."};
constexpr ConsentTexts kIndonesian{
    "Terima",
    "Kami sangat serius menjaga data pribadimu, jadi kami tidak mengumpulkan data sensitif apa pun. Kamu bisa "
    "bermain dan bersenang-senang dengan aman.",
    "Kami memakai pengenal untuk memberikan dukungan produk, menganalisis kesalahan, menyediakan statistik permainan "
    "dan menampilkan iklan yang relevan.",
    "Untuk melanjutkan, harap terima ", "Kebijakan Penggunaan Data kami."};

using ui::kFoam;
constexpr const char* kLinkColour = "#5CB8FF";

engine::Node* Child(engine::Node& parent, const char* name, engine::RectTransform rect) {
  engine::Node* node = parent.CreateChild(name);
  node->rect = rect;
  return node;
}

}  // namespace

const ConsentTexts& ConsentTextsFor(LanguageCode language) {
  switch (language) {
    case LanguageCode::ES: return kSpanish;
    case LanguageCode::FR: return kFrench;
    case LanguageCode::PT: return kPortuguese;
    case LanguageCode::IT: return kItalian;
    case LanguageCode::DE: return kGerman;
    case LanguageCode::RU: return kRussian;
    case LanguageCode::ID: return kIndonesian;
    case LanguageCode::EN: break;
  }
  return kEnglish;
}

GDPR::GDPR(engine::Node& parent, ConsentRecord& record, engine::SystemInfo& system, std::string privacyPolicyUrl,
           EventReport report)
    : record_(record), report_(std::move(report)), system_(system), privacyPolicyUrl_(std::move(privacyPolicyUrl)) {
  root_ = parent.CreateChild("GDPR");
  root_->rect = engine::RectTransform::Stretch();
  root_->overrideSorting = true;
  root_->sortingOrder = 800;

  // The curtain takes every touch meant for the screens below.
  blackCurtain = Child(*root_, "BlackCurtain", engine::RectTransform::Stretch());
  blackCurtain->GetImage().color = engine::Color::Hex("#020814").WithAlpha(0.72f);

  GDPRWindow = Child(*root_, "Window", engine::RectTransform::At({0.5f, 0.5f}, {0, 0}, {640, 880}));
  GDPRWindow->GetImage().sprite = "popup_panel";
  GDPRWindow->GetImage().raycastTarget = true;
  engine::Node* icon = Child(*GDPRWindow, "Icon", engine::RectTransform::At({0.5f, 0}, {0, 60}, {72, 72}));
  icon->GetImage().sprite = "icon_lock";
  icon->GetImage().preserveAspect = true;
  icon->GetImage().raycastTarget = false;

  engine::Node* close = Child(*GDPRWindow, "Close", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-56, 56}, {72, 72}});
  // A clear touch target around the cross.
  close->GetImage().color = {1, 1, 1, 0};
  close->GetButton().onClick = [this] { CancelGDPR(); };
  engine::Node* cross = Child(*close, "Icon", engine::RectTransform::Stretch());
  cross->rect.size = {-24, -24};
  cross->GetImage().sprite = "icon_close";
  cross->GetImage().raycastTarget = false;

  GDPRText = Child(*GDPRWindow, "Text", {{0, 0}, {1, 1}, {0.5f, 0}, {0, 140}, {-80, -140 - 176}});
  auto& label = GDPRText->GetLabel();
  label.fontSize = 28;
  label.color = kFoam;
  label.richText = true;
  label.raycastTarget = true;
  label.lineSpacing = 1.1f;
  // A tap on the link opens its target with the system's link handler; under a mouse
  // pointer the link lights up, so it reads as something to press.
  label.onLink = [this](const std::string& target) { system_.OpenLink(target); };
  label.doesColorChangeOnHover = true;
  label.hoverColor = engine::Color::Hex("#B8E2FF");

  engine::Node* accept = Child(*GDPRWindow, "Accept", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -44}, {400, 112}});
  accept->GetImage().sprite = "button_primary";
  accept->GetButton().onClick = [this] { AcceptGDPR(); };
  acceptButtonText = Child(*accept, "Text", engine::RectTransform::Stretch());
  acceptButtonText->rect.position = {0, -5};
  auto& acceptLabel = acceptButtonText->GetLabel();
  acceptLabel.fontSize = 38;
  acceptLabel.bold = true;
  root_->SetActive(false);
}

GDPR::~GDPR() {
  if (root_) root_->Destroy();
}

void GDPR::Start(LanguageCode language) {
  language_ = language;
  if (record_.ConsentSettled()) return EnableGDPRWindow(false);
  if (IsUserInEurope()) {
    Log("USER IS IN EUROPE");
    EnableGDPRWindow(true);
    return;
  }
  Log("USER IS NOT IN EUROPE");
  EnableGDPRWindow(false);
  Settle();
}

std::optional<std::string> GDPR::GetLocaleCode(const engine::SystemInfo& system) {
  Log("GETTING_LOCALE_INFO");
  const std::string country = system.CountryCode();
  Log("COUNTRY IN LOCALE: " + (country.empty() ? std::string("NULL") : country));
  Log("LOCALE COUNTRY: " + (country.empty() ? std::string("NULL") : country));
  if (country.empty()) return std::nullopt;
  return country;
}

bool GDPR::IsUserInEurope() {
  localeCountry = GetLocaleCode(system_);
  if (!localeCountry) return false;
  // Exact match: upper case, no trimming.
  return std::any_of(kConsentCountries.begin(), kConsentCountries.end(), [this](std::string_view c) { return isEu(c); });
}

bool GDPR::AsksIn(std::string_view country) {
  return std::find(kConsentCountries.begin(), kConsentCountries.end(), country) != kConsentCountries.end();
}

bool GDPR::Applies() const { return AsksIn(system_.CountryCode()); }

bool GDPR::PersonalisedAdsAllowed() const { return !Applies() || record_.ConsentAnswer().value_or(false); }

void GDPR::Reopen(LanguageCode language) {
  if (!Applies() || IsShowing()) return;
  // The player may have picked another language since the start.
  language_ = language;
  EnableGDPRWindow(true);
}

void GDPR::FollowLanguage(LanguageCode language) {
  if (language == language_) return;
  language_ = language;
  if (IsShowing()) SetGDPRTexts();
}

void GDPR::EnableGDPRWindow(bool enable) {
  if (enable) {
    SetGDPRTexts();
    Event("Mostrar");
  }
  root_->SetActive(enable);
  blackCurtain->SetActive(enable);
  GDPRWindow->SetActive(enable);
}

void GDPR::SetGDPRTexts() {
  Log("SETTING GDPR WINDOWS TEXTS TO: " + LanguageCodeName(language_));
  const ConsentTexts& t = ConsentTextsFor(language_);
  // Without a real address the sentence stands as plain text: no link that leads nowhere.
  const std::string link = privacyPolicyUrl_.empty() ? std::string(t.linkLabel)
                                                     : "<link=" + privacyPolicyUrl_ + "><color=" + kLinkColour + ">" +
                                                           t.linkLabel + "</color></link>";
  const std::string notice =
      std::string(t.paragraph1) + "<br><br>" + t.paragraph2 + "<br><br>" + t.beforeLink + link;
  GDPRText->GetLabel().text = Texts::FormatText(notice);
  acceptButtonText->GetLabel().text = t.accept;
}

void GDPR::AcceptGDPR() {
  if (!IsShowing()) return;
  Answer(true);
  EnableGDPRWindow(false);
  Event("Aceptar");
  if (onAnswer) onAnswer(PersonalisedAdsAllowed());
}

void GDPR::CancelGDPR() {
  if (!IsShowing()) return;
  Answer(false);
  EnableGDPRWindow(false);
  if (onAnswer) onAnswer(PersonalisedAdsAllowed());
}

void GDPR::OpenPrivacyPolicy() {
  if (privacyPolicyUrl_.empty()) return Log("NO PRIVACY POLICY PAGE IN THIS BUILD");
  system_.OpenLink(privacyPolicyUrl_);
}

bool GDPR::IsShowing() const { return root_->ActiveSelf() && GDPRWindow->ActiveSelf(); }

std::string GDPR::Text() const { return GDPRText->GetLabel().text; }

void GDPR::Settle() {
  record_.StoreConsentSettled();
}

void GDPR::Answer(bool accepted) {
  record_.StoreConsentAnswer(accepted);
}

void GDPR::Event(const std::string& value) const {
  if (report_) report_("GDPR", value);
}

}  // namespace Marivo
