// The front end's own folder: where "par.inf", "read.me.txt" and the programs it starts lie.
#pragma once

#include <QString>

namespace quarn {

// The folder of the executable with its trailing separator, unless a test set another one.
QString own_folder();
// Sets the folder own_folder() gives (an empty text returns to the executable's folder).
// Tests call it before creating the window.
void set_own_folder(const QString& folder);

}  // namespace quarn
