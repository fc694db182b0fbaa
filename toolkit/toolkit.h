// The toolkit's state for one program: the emulated PC, the window stack with its save pool,
// the menu parameter block and the field editor's state. One per program, passed by reference.
#pragma once

#include "platform/pc/pc.h"
#include "toolkit/edit_field.h"
#include "toolkit/effects.h"
#include "toolkit/file_picker.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/window_stack.h"

namespace toolkit {

// What the toolkit does differently in each program: how many windows it holds and how its
// fields look.
struct Profile {
    WindowCapacity capacity;
    EditorFlavour editor;
};
inline constexpr Profile kPlacardProfile{kPlacardCapacity, EditorFlavour::Generator};
inline constexpr Profile kFramesmithProfile{kFramesmithCapacity, EditorFlavour::Designer};

class Toolkit {
public:
    Toolkit(platform::Backend& backend, const Profile& profile)
        : pc(backend), windows(profile.capacity), editor(profile.editor) {}
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    platform::Pc pc;
    WindowStack windows;
    MenuBlock menu;
    EditorState editor;
    PickerVideo pickerVideo;
    PickerConstants picker;
};

} // namespace toolkit
