// The plain forms of the display file reader and the byte converters: the oracle that their
// fast loops must match byte for byte.
#pragma once

#include "placard/callers/byte_sink.h"
#include "placard/callers/caller_screen.h"
#include "placard/callers/dialects/ansi_bbs.h"
#include "placard/callers/dialects/pipe.h"
#include "placard/callers/display_reader.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing::plain {

void readDisplay(placard::callers::ByteSource& source, placard::callers::DisplaySink& sink);
void exportAns(placard::callers::ByteSource& display,
               const placard::callers::dialects::AnsOptions& options,
               placard::callers::ByteSink& out);
void ansPages(placard::callers::ByteSource& display,
              const std::function<void(std::string& page)>& each);
void exportPcboard(placard::callers::ByteSource& display, placard::callers::ByteSink& out);
void exportPipe(placard::callers::ByteSource& display,
                placard::callers::dialects::PipeFlavour flavour, placard::callers::ByteSink& out);
void exportUtf8(placard::callers::ByteSource& display, placard::callers::ByteSink& out);
// The pages of the caller's screen as the plain reader's text, codes and line ends make them
// through the screen's write(), setAttr(), newline() and clear().
std::vector<placard::callers::CallerPage> callerPages(std::string_view bytes);

} // namespace fuzzing::plain
