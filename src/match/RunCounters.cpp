/*
 * Sets the bot look and nickname rotations back to index 0.
 */
#include "match/RunCounters.h"

#include "match/BotGenerator.h"
#include "match/NicknamesManager.h"

namespace kivo {

void ResetRunCounters() {
    BotGenerator::currentBotTypeIndex = 0;
    NicknamesManager::currentNick = 0;
}

}  // namespace kivo
