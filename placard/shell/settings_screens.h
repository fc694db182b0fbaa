// The four form screens over the settings files: each reads its file again, edits, writes
// the file when the change is accepted and closes its windows.
#pragma once

namespace placard::shell {

struct ShellContext;

// Config, Configure, Main Configuration: PLACARD.CFG, written when accepted with Y.
void editBbsInformation(ShellContext& ctx);

// Config, Configure, Select Editor: PCEDITOR.CFG, always written.
void editEditorCommand(ShellContext& ctx);

// The main-menu Banner command, and the generation dialogues: line 1 of PLACARD.CFN. Only a
// banner that is not empty and does not begin with a blank leaves the screen.
void editBanner(ShellContext& ctx);

// From the generation dialogues: line 2 of PLACARD.CFN (empty or one blank: no footer).
void editFooter(ShellContext& ctx);

} // namespace placard::shell
