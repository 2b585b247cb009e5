#pragma once

namespace kivo {

// The rotations that last for a whole run of the application: the bot looks
// (BotGenerator::currentBotTypeIndex) and the nicknames handed out
// (NicknamesManager::currentNick). A new run in the same process, such as
// the simulator's, starts them again as a fresh process does, so that the
// same seed plays the same races.
void ResetRunCounters();

}  // namespace kivo
