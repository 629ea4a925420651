// Building windows from skin files: every control kind, window attributes, fonts, defaults,
// styles, includes, the application's own classes, and what bad skins give.
#include "toolkit/anim_layout.h"
#include "toolkit/color_palette.h"
#include "toolkit/combo.h"
#include "toolkit/control_factory.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/edit.h"
#include "toolkit/gif_anim.h"
#include "toolkit/option.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/slider.h"
#include "toolkit/tree.h"
#include "toolkit/vertical_layout_ex.h"
#include "toolkit/xml_tree.h"
#include "toolkit_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>
#include <QWidget>

namespace glide::toolkit {
namespace {

using testing::app;
using testing::makeWindow;

// Gives the text of a skin kept with the tests. A failed open is only recorded, because EXPECT
// does not stop: the caller goes on with an empty text.
QString readSkin(const QString& name) {
    QFile f(testing::skinsDir() + u'/' + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

class BuilderTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the folder goes first, then the toolkit, and the
    // guard last. Windows are locals of the test bodies, so they end before all three.
    testing::AppGuard guard_;
    Toolkit toolkit_;
    glide::testing::TempDir dir_;
};

// The cast also accepts derived classes and gives false for null. Being a plain function, each
// instance fits the function pointer in a table.
template <class T> bool isA(ControlUI* c) {
    return dynamic_cast<T*>(c) != nullptr;
}

TEST_F(BuilderTest, EveryControlKindBuildsWithoutWarnings) {
    auto w = makeWindow(toolkit_, dir_, readSkin("all_controls.xml"));
    ASSERT_TRUE(w->IsWindow()) << w->GetSkinError().toStdString();
    EXPECT_TRUE(w->GetSkinWarnings().isEmpty()) << w->GetSkinWarnings().join('\n').toStdString();

    struct Kind {
        const char* name;
        bool (*check)(ControlUI*);
    };
    // The names are those of all_controls.xml, so a control renamed there must be renamed here.
    // The check for "plain" passes for every control, as ControlUI is the base of them all.
    const Kind kinds[] = {
        {"root", isA<VerticalLayoutUI>},
        {"row1", isA<HorizontalLayoutUI>},
        {"title", isA<LabelUI>},
        {"btn_plain", isA<ButtonUI>},
        {"opt_a", isA<OptionUI>},
        {"chk", isA<CheckBoxUI>},
        {"slider", isA<SliderUI>},
        {"progress", isA<ProgressUI>},
        {"edit", isA<EditUI>},
        {"text", isA<TextUI>},
        {"list", isA<ListUI>},
        {"li_0", isA<ListLabelElementUI>},
        {"li_2", isA<ListContainerElementUI>},
        {"tree", isA<TreeViewUI>},
        {"node_a1", isA<TreeNodeUI>},
        {"palette", isA<ColorPaletteUI>},
        {"combo", isA<ComboUI>},
        {"co_1", isA<ListLabelElementUI>},
        {"gif", isA<GifAnimUI>},
        {"bar", isA<ScrollBarUI>},
        {"tabs", isA<TabLayoutUI>},
        {"vex", isA<VerticalLayoutExUI>},
        {"anim", isA<AnimLayout>},
        {"stack", isA<ContainerUI>},
        {"plain", isA<ControlUI>},
    };
    for (const Kind& k : kinds) {
        ControlUI* c = w->find(QString::fromLatin1(k.name));
        // A missing control must end the test here, because the lines below call through the
        // pointer.
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_TRUE(k.check(c)) << k.name << " is " << c->GetClass().toStdString();
        EXPECT_TRUE(c->IsAttached()) << k.name;
    }
    // Class names of the custom controls, as the application expects them.
    EXPECT_EQ(w->find("vex")->GetClass(), "ContainerUI");
    EXPECT_EQ(w->find("anim")->GetClass(), "AnimLayoutUI");
    // Every class the toolkit knows can be created by its XML name, in any letter case.
    for (const QString& name : BuiltinControlClasses()) {
        // These controls never join a window, so the unique_ptr has to delete each of them.
        std::unique_ptr<ControlUI> c(CreateBuiltinControl(name.toUpper()));
        EXPECT_NE(c, nullptr) << name.toStdString();
    }
    EXPECT_EQ(CreateBuiltinControl("NoSuchThing"), nullptr);
}

TEST_F(BuilderTest, WindowAttributesFontsDefaultsAndStyles) {
    auto w = makeWindow(toolkit_, dir_, readSkin("all_controls.xml"), false);
    ASSERT_TRUE(w->IsWindow());
    PaintManagerUI& pm = w->GetPaintManager();
    EXPECT_EQ(w->GetWidget()->size(), QSize(640, 520));
    EXPECT_EQ(w->GetWidget()->minimumSize(), QSize(320, 240));
    EXPECT_EQ(pm.GetWindowAttributes().caption, (std::array<int, 4>{0, 0, 0, 30}));
    EXPECT_EQ(pm.GetWindowAttributes().roundCorner, QSize(8, 8));

    // Fonts are looked up by the id given in the skin, not by position. GetFontInfo can give null,
    // hence the ASSERT before its fields are read.
    const FontInfo* bold = pm.GetFontInfo(1);
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->bold);
    EXPECT_EQ(bold->size, 14);
    EXPECT_EQ(pm.GetFont(1).pixelSize(), 14);
    EXPECT_EQ(pm.GetFont(77).pixelSize(), 12); // unknown ids give the default font

    // <Default> applies to every Button before its own attributes.
    EXPECT_EQ(w->find("btn_plain")->GetFixedHeight(), 28);
    EXPECT_EQ(w->find("btn_plain")->GetBkColor(), 0xFFE0E0E0u);
    // <Style> applied to the list's scroll bar.
    EXPECT_EQ(w->find<ListUI>("list")->GetVerticalScrollBar()->GetThickness(), 6);
    // Data attributes.
    EXPECT_EQ(w->find("plain")->GetTag(), 42);
    EXPECT_EQ(w->find("plain")->GetUserData(), "data");
}

TEST_F(BuilderTest, IncludesRepeatAndNestButNeverLoop) {
    dir_.write("row.xml",
               R"(<HorizontalLayout height="20"><Button name="inc_btn"/></HorizontalLayout>)");
    dir_.write("part.xml", R"(<Window><Font id="5" name="Serif" size="20"/>
        <Label name="part_label"/><Include source="row.xml" count="2"/></Window>)");
    // The file includes itself. Its layout is built once and the include inside is refused, so the
    // recursion stops at the first repeat.
    dir_.write("loop.xml",
               R"(<VerticalLayout name="loop"><Include source="loop.xml"/></VerticalLayout>)");
    // The Window element of part.xml adds no control of its own: its children go straight into
    // root. That gives 1 label + 2 rows + 1 loop layout = 4, and missing.xml adds nothing.
    auto w = makeWindow(toolkit_, dir_, R"(<Window size="200,200"><VerticalLayout name="root">
        <Include source="part.xml"/><Include source="loop.xml"/><Include source="missing.xml"/>
        </VerticalLayout></Window>)");
    ASSERT_TRUE(w->IsWindow()) << w->GetSkinError().toStdString();
    auto* root = w->find<VerticalLayoutUI>("root");
    ASSERT_NE(root, nullptr);
    // part_label, two rows, and the outer loop layout.
    EXPECT_EQ(root->GetCount(), 4);
    EXPECT_NE(w->find("part_label"), nullptr);
    // A font declared in an included file is registered with the window that includes it.
    EXPECT_EQ(w->GetPaintManager().GetFontInfo(5)->size, 20);
    const QStringList warnings = w->GetSkinWarnings();
    // One warning comes from the loop and one from the missing file, in the order the includes are
    // met. The size is asserted first because both entries are indexed below.
    ASSERT_EQ(warnings.size(), 2) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains("includes itself"));
    EXPECT_TRUE(warnings[1].contains("missing.xml"));
}

// Overrides the class name only, which is enough to tell it from the toolkit's own controls.
class Gauge : public ControlUI {
public:
    [[nodiscard]] QString GetClass() const override { return QStringLiteral("GaugeUI"); }
};

TEST_F(BuilderTest, TheApplicationCreatesItsOwnClassesAndUnknownOnesAreSkipped) {
    // The window is made by hand instead of with makeWindow, because createControl has to be set
    // before Create builds the skin.
    auto w = std::make_unique<testing::TestWindow>(toolkit_, QStringLiteral("skin.xml"));
    dir_.write("skin.xml", R"(<Window><HorizontalLayout name="root">
        <Gauge name="g"/><Nonsense name="n"><Button name="inside"/></Nonsense><Button name="b"/>
        </HorizontalLayout></Window>)");
    toolkit_.SetResourcePath(QString::fromStdString(dir_.path().string()));
    QStringList asked;
    // Returning null says that the application does not know the name either. The names are
    // recorded to show that it was asked.
    w->createControl = [&](const QString& name) -> ControlUI* {
        asked << name;
        return name == "Gauge" ? new Gauge() : nullptr;
    };
    ASSERT_TRUE(w->Create(nullptr, "t"));
    EXPECT_EQ(w->find("g")->GetClass(), "GaugeUI");
    EXPECT_EQ(w->find("n"), nullptr);
    // An unknown element is skipped with everything inside it, while its next sibling is still
    // built.
    EXPECT_EQ(w->find("inside"), nullptr);
    EXPECT_NE(w->find("b"), nullptr);
    EXPECT_TRUE(asked.contains("Nonsense"));
    // There is one warning for the skipped element and none for the Button lost with it.
    ASSERT_EQ(w->GetSkinWarnings().size(), 1);
    EXPECT_TRUE(w->GetSkinWarnings()[0].contains("Nonsense"));
}

TEST_F(BuilderTest, BadSkinsGiveAnErrorAndNoControls) {
    struct Case {
        const char* xml;
        const char* error;
    };
    // In turn: a tag left open, a window without content, an empty text and a second root element.
    // Three are syntax errors, whose message names a line. The second is well formed but has
    // nothing to build, so it has a message of its own.
    const Case cases[] = {
        {"<Window><Button name='a'></Window>", "line"},
        {"<Window size='1,1'></Window>", "no control"},
        {"", "line"},
        {"<Window><Button/></Window><Extra/>", "line"},
    };
    for (const Case& c : cases) {
        // A new builder for each case, so that an error left by the case before cannot satisfy the
        // check.
        DialogBuilder builder;
        PaintManagerUI pm(toolkit_);
        EXPECT_EQ(builder.CreateFromString(QString::fromUtf8(c.xml), nullptr, &pm), nullptr)
            << c.xml;
        EXPECT_TRUE(builder.GetLastError().contains(c.error))
            << c.xml << " -> " << builder.GetLastError().toStdString();
    }
    DialogBuilder builder;
    // Create takes a file path where CreateFromString takes the text itself. none.xml is never
    // written, so reading it fails.
    EXPECT_EQ(builder.Create(QString::fromStdString((dir_ / "none.xml").string())), nullptr);
    EXPECT_TRUE(builder.GetLastError().contains("cannot read"));

    // Nesting beyond the limit is refused, not recursed into.
    QString deep;
    // As many tags are closed as are opened, which leaves the depth, 5 over the limit, as the only
    // fault.
    for (int i = 0; i < kMaxXmlDepth + 5; ++i) {
        deep += "<VerticalLayout>";
    }
    for (int i = 0; i < kMaxXmlDepth + 5; ++i) {
        deep += "</VerticalLayout>";
    }
    EXPECT_EQ(builder.CreateFromString(deep), nullptr);
    EXPECT_TRUE(builder.GetLastError().contains("deeper"));
}

TEST_F(BuilderTest, BadAttributesAreReportedAndChangeNothing) {
    DialogBuilder builder;
    PaintManagerUI pm(toolkit_);
    // Of the six attributes, name and bkcolor are good. width, textcolor and normalimage have
    // values that cannot be read, and wobble is no attribute at all, which makes four warnings. No
    // parent takes the root, so the test owns it.
    std::unique_ptr<ControlUI> root(builder.CreateFromString(
        R"(<Button name="b" width="abc" bkcolor="#FF112233" textcolor="pink" normalimage="file='x" wobble="1"/>)",
        nullptr, &pm));
    ASSERT_NE(root, nullptr);
    // A refused value leaves the default in place: width 0 here, and opaque black text and no
    // image below. bkcolor, which stands between bad attributes, is still applied.
    EXPECT_EQ(root->GetFixedWidth(), 0);
    EXPECT_EQ(root->GetBkColor(), 0xFF112233u);
    EXPECT_EQ(static_cast<ButtonUI*>(root.get())->GetTextColor(), 0xFF000000u);
    EXPECT_TRUE(static_cast<ButtonUI*>(root.get())->GetNormalImage().isEmpty());
    const QStringList warnings = builder.GetWarnings();
    ASSERT_EQ(warnings.size(), 4) << warnings.join('\n').toStdString();
    // Warnings follow the order of the attributes, so width comes first and wobble last.
    EXPECT_TRUE(warnings[0].contains("width=\"abc\""));
    EXPECT_TRUE(warnings[3].contains("wobble"));
    // Text that comes from no file is reported under the name <string>, followed by the line
    // number.
    EXPECT_TRUE(warnings[0].startsWith("<string>:1:"));
}

TEST_F(BuilderTest, SetAttributeIgnoresLetterCaseOfNames) {
    OptionUI option;
    EXPECT_EQ(option.SetAttribute("Selectedimage", "file='a.png' source='0,0,4,4'"),
              AttributeResult::Applied);
    EXPECT_EQ(option.SetAttribute("POS", "1,2,3,4"), AttributeResult::Applied);
    // pos is written by its edges too: 1,2,3,4 is a rectangle at (1, 2) with width 3 - 1 = 2 and
    // height 4 - 2 = 2.
    EXPECT_EQ(option.GetFloatPos(), QRect(1, 2, 2, 2));
    // Unknown means that the control has no such attribute, BadValue that it has one but cannot
    // read the value. The builder warns about both.
    EXPECT_EQ(option.SetAttribute("nosuch", "1"), AttributeResult::Unknown);
    EXPECT_EQ(option.SetAttribute("width", "x"), AttributeResult::BadValue);
    EXPECT_EQ(option.ApplyAttributeList(R"(text="t" group="g" selected="true")"),
              AttributeResult::Applied);
    EXPECT_EQ(option.GetText(), "t");
    EXPECT_TRUE(option.IsSelected());
}

TEST_F(BuilderTest, ANumberOnlyEditTakesTheDigitsZeroToNineOnly) {
    EditUI edit;
    ASSERT_EQ(edit.SetAttribute("numberonly", "true"), AttributeResult::Applied);
    const QValidator* digits = edit.GetLineEdit()->validator();
    ASSERT_NE(digits, nullptr);
    // The empty text must be Acceptable, not Intermediate: QLineEdit does not report editing as
    // finished while its validator is unsatisfied. Invalid input is refused as it is typed. The
    // minus sign is among the cases because a plain integer validator could let it through.
    const std::pair<QString, QValidator::State> cases[] = {
        {"", QValidator::Acceptable},          {"0123456789", QValidator::Acceptable},
        {"12a", QValidator::Invalid},          {"-1", QValidator::Invalid},
        {"1.5", QValidator::Invalid},          {" 1", QValidator::Invalid},
        {QString::fromUtf8("١٢"), QValidator::Invalid}, // digits of another script
    };
    // The pair is copied because validate takes its text by non-const reference and may change it.
    for (auto [text, state] : cases) {
        int pos = 0;
        EXPECT_EQ(digits->validate(text, pos), state) << text.toStdString();
    }
    edit.SetNumberOnly(false);
    EXPECT_EQ(edit.GetLineEdit()->validator(), nullptr);
}

TEST_F(BuilderTest, FindControlGivesTheFirstOfANameUntilItGoes) {
    auto w = makeWindow(toolkit_, dir_, R"(<Window><VerticalLayout name="root">
        <Label name="dup" text="first"/><Label name="dup" text="second"/></VerticalLayout></Window>)");
    EXPECT_EQ(w->find("dup")->GetText(), "first");
    // Control names are matched by exact letter case, unlike the names of attributes and classes.
    EXPECT_EQ(w->find("DUP"), nullptr);
    auto* root = w->find<VerticalLayoutUI>("root");
    // Removing the first "dup" must uncover the second, so the name cannot simply be forgotten
    // along with the control that held it.
    root->Remove(w->find("dup"));
    EXPECT_EQ(w->find("dup")->GetText(), "second");
    // A rename has to take effect for both names: the old one finds nothing and the new one finds
    // the control at once.
    w->find("dup")->SetName("renamed");
    EXPECT_EQ(w->find("dup"), nullptr);
    EXPECT_EQ(w->find("renamed")->GetText(), "second");
    testing::pump();
}

TEST_F(BuilderTest, TextsComeFromTheTextQueryByTheirIds) {
    auto w = makeWindow(toolkit_, dir_, R"(<Window><VerticalLayout>
        <Label name="a" text="skin a" textid="id_a" tooltipid="tip_a"/>
        <Label name="b" text="skin b" textid="id_missing"/></VerticalLayout></Window>)");
    // The window itself answers the text query. Its keys join the kind of text and the id, so a
    // text and a tooltip could share an id.
    w->texts = {{"text:id_a", "Text A"}, {"tooltip:tip_a", "Tip A"}};
    toolkit_.GetResourceManager().SetTextQueryInterface(w.get());
    // The window was built before the query was set, so its controls keep the skin's texts until
    // this call.
    toolkit_.GetResourceManager().ReloadText();
    EXPECT_EQ(w->find("a")->GetText(), "Text A");
    EXPECT_EQ(w->find("a")->GetToolTip(), "Tip A");
    EXPECT_EQ(w->find("b")->GetText(), "skin b"); // none found: the skin's text stays
    // Controls built later take their text as they join the window.
    DialogBuilder builder;
    // The row is built for this window but has no parent yet. Its text is checked only after Add
    // has put it into the layout.
    ControlUI* row = builder.CreateFromString(R"(<Label name="c" textid="id_a"/>)", nullptr,
                                              &w->GetPaintManager());
    ASSERT_NE(row, nullptr);
    w->find("a")->GetParent()->GetContainer()->Add(row);
    EXPECT_EQ(row->GetText(), "Text A");
    // The window is also the registered text query, so its end must clear the manager's pointer,
    // or a later reload would call a destroyed object. row belongs to the window and must not be
    // used from here on.
    w.reset();
    EXPECT_EQ(toolkit_.GetResourceManager().GetTextQueryInterface(), nullptr);
}

} // namespace
} // namespace glide::toolkit

namespace glide::toolkit {
namespace {

// docs/skin-format.md documents the attributes of each control under a heading
// "### Xml — `Class`" in a table whose first cells name them: every one of them must be an
// attribute the control knows.
TEST(SkinFormatDoc, EveryDocumentedAttributeIsKnown) {
    // There is no fixture here, so the test asks for the application itself before it creates any
    // control.
    testing::app();
    // Without GLIDE_SOURCE_DIR in the environment the path starts at /docs, and the open fails
    // unless that file exists.
    QFile doc(qEnvironmentVariable("GLIDE_SOURCE_DIR") + "/docs/skin-format.md");
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(doc.readAll()).split('\n');
    const QRegularExpression heading(QStringLiteral("^### (.*)$"));
    // Takes the word before each dash and backtick, so a heading that names several controls gives
    // several classes. A heading without this pattern gives none, and its tables are skipped.
    const QRegularExpression xmlName(QStringLiteral("(\\w+) — `"));
    // Only names in lower-case letters count. Anything else in backticks, such as a name with a
    // capital or a digit, is passed over.
    const QRegularExpression code(QStringLiteral("`([a-z]+)`"));
    QStringList classes;
    int checked = 0;
    for (const QString& line : lines) {
        if (const auto h = heading.match(line); h.hasMatch()) {
            classes.clear();
            for (auto it = xmlName.globalMatch(h.captured(1)); it.hasNext();) {
                classes << it.next().captured(1);
            }
            continue;
        }
        // A "### " line cannot match here, as its third character is not a blank.
        if (line.startsWith("## ")) {
            classes.clear(); // a section of its own, not a control's
            continue;
        }
        // Only rows whose first cell opens with a backtick name attributes, which leaves out the
        // table's title and separator rows.
        if (classes.isEmpty() || !line.startsWith("| `")) {
            continue;
        }
        // The line starts with a bar, so field 0 is empty and field 1 is the first cell: "|
        // `width` | pixels |" gives " `width` ".
        const QString firstCell = line.section('|', 1, 1);
        for (auto it = code.globalMatch(firstCell); it.hasNext();) {
            const QString attribute = it.next().captured(1);
            for (const QString& cls : classes) {
                // A new control for each attribute, so that no value set earlier can affect the
                // result.
                std::unique_ptr<ControlUI> control(CreateBuiltinControl(cls));
                ASSERT_NE(control, nullptr) << cls.toStdString();
                // "0" does not suit every attribute, and need not: BadValue still proves that the
                // name is known. Only Unknown fails.
                EXPECT_NE(control->SetAttribute(attribute, "0"), AttributeResult::Unknown)
                    << cls.toStdString() << " " << attribute.toStdString();
                // Counts pairs of class and attribute: a row with two names under a heading with
                // two classes adds 4.
                ++checked;
            }
        }
    }
    // If the layout of the document changed, the loop could match nothing and pass without
    // checking anything; this floor makes that a failure.
    EXPECT_GT(checked, 100); // the parser still finds the tables
    testing::pump();
}

} // namespace
} // namespace glide::toolkit
