// The notice that scene documents are about to be written: every entity that holds an export message is announced
// to the listeners of the pre-export event, newest stored first. Main thread only.
#pragma once

namespace Quorvel::Serialise {

// The entities are taken before the first listener runs, so a listener that adds or removes export messages
// changes neither which entities are announced nor the walk itself.
void sendPreExportEvents();

} // namespace Quorvel::Serialise
