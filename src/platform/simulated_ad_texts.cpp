/*
 * Looks up the simulated advertisements' wording for a language code in one built-in table. The
 * caller gets a reference into that table, not a copy, and the view builders read their words from
 * it when they lay out an ad or refresh its countdown. A code without an entry gets the English
 * words, so callers have no failed lookup to handle.
 */
#include "platform/simulated_ad_texts.h"

#include <map>

namespace platform {

const SimulatedAdTexts& SimulatedAdTextsFor(const std::string& language) {
  // Built on the first call and kept until the program ends, so a reference stays good from frame
  // to frame. The braces fill SimulatedAdTexts in the order its fields are declared: swapping two
  // string fields there would swap the words here without a compile error. The space after \xB7
  // also ends the hex escape, which would otherwise take in a following digit or a letter from A
  // to F.
  static const std::map<std::string, SimulatedAdTexts> kTexts = {
      {"EN",
       {"Test ad",
        {"Build the finest fleet on the coast.", "Deliver the mail to every island before sunset.",
         "Loop, dive and race across the bay."},
        "PLAY FREE", "Sponsored \xC2\xB7 Marivo simulated ad network", "Sponsored", "OPEN",
        "Watch to the end for your reward: %s s", "Reward earned! You can close the video."}},
      {"ES",
       {"Anuncio de prueba",
        {"Construye la mejor flota de la costa.", "Lleva el correo a cada isla antes del atardecer.",
         "Da vueltas, pica y corre sobre la bahía."},
        "JUEGA GRATIS", "Patrocinado \xC2\xB7 anuncio simulado de Marivo", "Patrocinado", "ABRIR",
        "Mira hasta el final para ganar: %s s", "¡Recompensa ganada! Ya puedes cerrar el vídeo."}},
      {"FR",
       {"Annonce test",
        {"Bâtis la plus belle flotte de la côte.", "Livre le courrier sur chaque île avant le coucher du soleil.",
         "Boucle, plonge et file au-dessus de la baie."},
        "JOUER GRATUIT", "Sponsorisé \xC2\xB7 pub simulée de Marivo", "Sponsorisé", "OUVRIR",
        "Regarde jusqu’au bout pour gagner : %s s", "Récompense gagnée ! Tu peux fermer la vidéo."}},
      {"PT",
       {"Anúncio de teste",
        {"Construa a melhor frota da costa.", "Entregue o correio em cada ilha antes do pôr do sol.",
         "Faça loopings, mergulhe e voe pela baía."},
        "JOGUE GRÁTIS", "Patrocinado \xC2\xB7 anúncio simulado da Marivo", "Patrocinado", "ABRIR",
        "Assista até o fim para ganhar: %s s", "Recompensa ganha! Já pode fechar o vídeo."}},
      {"RU",
       {"Тестовая реклама",
        {"Соберите лучший флот на побережье.", "Доставьте почту на каждый остров до заката.",
         "Петли, пике и гонки над заливом."},
        "ИГРАТЬ", "Спонсор \xC2\xB7 имитация рекламы Marivo", "Реклама", "ОТКРЫТЬ",
        "Досмотрите до конца ради награды: %s с", "Награда получена! Видео можно закрыть."}},
      {"DE",
       {"Testanzeige",
        {"Bau die schönste Flotte der Küste.", "Bring die Post vor Sonnenuntergang auf jede Insel.",
         "Looping, Sturzflug und Rennen über der Bucht."},
        "GRATIS SPIELEN", "Gesponsert \xC2\xB7 simulierte Marivo-Werbung", "Gesponsert", "ÖFFNEN",
        "Bis zum Ende für die Belohnung: %s s", "Belohnung verdient! Du kannst das Video schließen."}},
      {"IT",
       {"Annuncio di prova",
        {"Costruisci la flotta più bella della costa.", "Consegna la posta su ogni isola prima del tramonto.",
         "Looping, picchiate e corse sopra la baia."},
        "GIOCA GRATIS", "Sponsorizzato \xC2\xB7 annuncio simulato Marivo", "Sponsorizzato", "APRI",
        "Guarda fino alla fine per il premio: %s s", "Premio ottenuto! Puoi chiudere il video."}},
      {"ID",
       {"Iklan uji",
        {"Bangun armada terbaik di pesisir.", "Antar surat ke setiap pulau sebelum matahari terbenam.",
         "Berputar, menukik, dan melesat di atas teluk."},
        "MAIN GRATIS", "Bersponsor \xC2\xB7 iklan simulasi Marivo", "Bersponsor", "BUKA",
        "Tonton sampai habis untuk hadiah: %s dtk", "Hadiah didapat! Kamu bisa menutup video."}},
  };
  // The match is exact, case included: "DE" finds German, while "de" or "de-AT" ends up with
  // English.
  const auto it = kTexts.find(language);
  // at() throws when its key is absent, so the "EN" entry has to stay in the table.
  return it == kTexts.end() ? kTexts.at("EN") : it->second;
}

}  // namespace platform
