#pragma once
// The leaderboard page's files (server/web), built into the program.

namespace scores {

const char* boardPage();
const char* boardScript();
const char* boardStyle();

}  // namespace scores
