#pragma once
// The types that the economy and text fields of the game controller use.

#include "game/economy/economy_links.h"
#include "game/text/game_texts_container.h"
#include "game/text/language_code.h"
