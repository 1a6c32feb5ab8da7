#pragma once
// The tournament's side of a match: what it installs into the slot model (keeping the result
// when a match ends, the result dialog, the upload overlay), and the few calls its screens make
// into the machine that is open (the last match's totals, replay, leaving for the lobby).

class MatchSteps {
  public:
    /// Installs the result keeping, the result dialog and the upload overlay into the slot
    /// model's hooks. The
    /// composition root calls it once at launch; calling it again changes nothing.
    static void installHooks();

    /// The upload of the finished match through the open machine's slot layer.
    static void uploadFromCurrentSlot();
    /// A new match on the open machine.
    static void replayCurrentMatch();
    /// Leaves the open machine for a new lobby the way the slot screen's home button does.
    static void leaveMachineForLobby();
};
