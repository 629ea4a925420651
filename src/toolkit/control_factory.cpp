/*
 * Turns an XML element name into a new control through one fixed table that pairs each name with a
 * creation function. The name is reduced to a key and found by binary search, so the rows have to
 * stay sorted by key, and a compile-time check stops the build when they are not. The list of
 * known class names is read from the same table and so comes out in key order.
 */
#include "toolkit/control_factory.h"

#include "toolkit/anim_layout.h"
#include "toolkit/attribute_table.h"
#include "toolkit/busy_ring.h"
#include "toolkit/color_palette.h"
#include "toolkit/combo.h"
#include "toolkit/edit.h"
#include "toolkit/gif_anim.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/option.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/slider.h"
#include "toolkit/tree.h"
#include "toolkit/vertical_layout_ex.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace glide::toolkit {

namespace {

struct ControlClass {
    std::string_view key;  // lower case, for lookup
    std::string_view name; // as written in skins
    ControlUI* (*create)();
};

// Gives each class a function of the same type, so a table row can hold it as a plain pointer.
template <class T> ControlUI* make() {
    return new T();
}

// A new class needs its row at its sorted place and a larger array size. A size set too large
// leaves rows with empty keys at the end, which the check below rejects.
constexpr std::array<ControlClass, 27> kControlClasses{{
    {"animlayout", "AnimLayout", make<AnimLayout>},
    {"busyring", "BusyRing", make<BusyRingUI>},
    {"button", "Button", make<ButtonUI>},
    {"checkbox", "CheckBox", make<CheckBoxUI>},
    {"colorpalette", "ColorPalette", make<ColorPaletteUI>},
    {"combo", "Combo", make<ComboUI>},
    {"container", "Container", make<ContainerUI>},
    {"control", "Control", make<ControlUI>},
    {"edit", "Edit", make<EditUI>},
    {"gifanim", "GifAnim", make<GifAnimUI>},
    {"horizontallayout", "HorizontalLayout", make<HorizontalLayoutUI>},
    {"label", "Label", make<LabelUI>},
    {"list", "List", make<ListUI>},
    {"listcontainerelement", "ListContainerElement", make<ListContainerElementUI>},
    {"listlabelelement", "ListLabelElement", make<ListLabelElementUI>},
    {"menu", "Menu", make<MenuUI>},
    {"menuelement", "MenuElement", make<MenuElementUI>},
    {"option", "Option", make<OptionUI>},
    {"progress", "Progress", make<ProgressUI>},
    {"scrollbar", "ScrollBar", make<ScrollBarUI>},
    {"slider", "Slider", make<SliderUI>},
    {"tablayout", "TabLayout", make<TabLayoutUI>},
    {"text", "Text", make<TextUI>},
    {"treenode", "TreeNode", make<TreeNodeUI>},
    {"treeview", "TreeView", make<TreeViewUI>},
    {"verticallayout", "VerticalLayout", make<VerticalLayoutUI>},
    {"verticallayoutex", "VerticalLayoutEx", make<VerticalLayoutExUI>},
}};

// The order is strict, so a duplicate key fails just like a misplaced one. A prefix sorts first:
// "list" comes before "listcontainerelement".
constexpr bool sortedClasses() {
    for (std::size_t i = 1; i < kControlClasses.size(); ++i) {
        if (!(kControlClasses[i - 1].key < kControlClasses[i].key)) {
            return false;
        }
    }
    return true;
}
static_assert(sortedClasses());

} // namespace

ControlUI* CreateBuiltinControl(const QString& xmlClass) {
    const std::string key = attributeKey(xmlClass);
    const auto it =
        std::lower_bound(kControlClasses.begin(), kControlClasses.end(), key,
                         [](const ControlClass& c, const std::string& k) { return c.key < k; });
    // The search stops at the first key not less than the wanted one, so equality is still to be
    // tested: "buttons" stops at "checkbox" and gives nullptr.
    return it != kControlClasses.end() && it->key == key ? it->create() : nullptr;
}

QStringList BuiltinControlClasses() {
    QStringList names;
    for (const ControlClass& c : kControlClasses) {
        names << QString::fromLatin1(c.name.data(), static_cast<qsizetype>(c.name.size()));
    }
    return names;
}

} // namespace glide::toolkit
