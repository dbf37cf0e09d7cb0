/*
 * Tests loadUi, its UiLoader factory, the outlet binder and the tag helpers against form XML
 * embedded in the file. A form is loaded from a file or a device into a widget tree. OutletBinder
 * then fills typed pointers by object name and reports any names it could not find. The tag and
 * identifier helpers read the dynamic properties the form set. Further tests check the accessible
 * names fields get from buddy labels or from the enclosing group box, that the factory builds each
 * of its own class names, and that load failures are logged and answer null.
 */
#include "platform/ui/ColorWell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"
#include "platform/ui/PanelContainer.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/RadioMatrix.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/UiLoader.h"
#include "platform/ui/ViewTags.h"

#include "support/Fixtures.h"

#include <QAccessible>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace korv::platform;

namespace {

// A crop panel as a form file gives it: our widgets by class name (with and without the
// namespace), tags and identifiers as dynamic properties. The segment selection comes before
// the labels on purpose: forms may give properties in any order.
const char kCropPanel[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>vwCropPhotos</class>
 <widget class="QWidget" name="vwCropPhotos">
  <layout class="QVBoxLayout" name="cropLayout">
   <item>
    <widget class="korv::platform::SegmentedControl" name="scCropPosition">
     <property name="selectedSegment"><number>4</number></property>
     <property name="labels">
      <stringlist>
       <string>TL</string><string>T</string><string>TR</string>
       <string>L</string><string>C</string><string>R</string>
       <string>BL</string><string>B</string><string>BR</string>
      </stringlist>
     </property>
     <property name="segmentTags">
      <stringlist>
       <string>0</string><string>1</string><string>2</string><string>3</string><string>4</string>
       <string>5</string><string>6</string><string>7</string><string>18</string>
      </stringlist>
     </property>
     <property name="tag" stdset="0"><number>71</number></property>
    </widget>
   </item>
   <item>
    <widget class="ColorWell" name="cwAddTint">
     <property name="color"><color alpha="128"><red>255</red><green>64</green><blue>0</blue></color></property>
     <property name="identifier" stdset="0"><string>tintWell</string></property>
    </widget>
   </item>
   <item>
    <widget class="RadioMatrix" name="mxNumberingPosition">
     <property name="cellTitles"><stringlist><string>After</string><string>Before</string></stringlist></property>
     <property name="selectedRow"><number>1</number></property>
    </widget>
   </item>
   <item>
    <widget class="ProgressIndicator" name="myProgressBar">
     <property name="maxValue"><double>1000</double></property>
    </widget>
   </item>
   <item>
    <widget class="PanelContainer" name="qvVCUiCropTypeView"/>
   </item>
   <item>
    <widget class="QTabWidget" name="mySortTabView">
     <widget class="QWidget" name="sortManual">
      <property name="identifier" stdset="0"><string>1</string></property>
      <attribute name="title"><string>&amp;Manual</string></attribute>
     </widget>
     <widget class="QWidget" name="sortBatch">
      <property name="identifier" stdset="0"><string>2</string></property>
      <attribute name="title"><string>Batch mode</string></attribute>
     </widget>
    </widget>
   </item>
   <item>
    <widget class="QLineEdit" name="tfCropWidth">
     <property name="text"><string>  640px</string></property>
     <property name="tag" stdset="0"><number>72</number></property>
    </widget>
   </item>
  </layout>
 </widget>
</ui>
)";

// The file is closed when the QFile goes out of scope, before the caller loads it. EXPECT rather
// than ASSERT is used because a helper that returns a value cannot use ASSERT.
QString writeForm(const QTemporaryDir& dir, const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("CropPanel.ui"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

}  // namespace

TEST(UiLoader, LoadsOurWidgetsWithTheirProperties)
{
    QTemporaryDir dir;
    // Loaded without a parent, the root is owned here by the unique_ptr.
    std::unique_ptr<QWidget> root(loadUi(writeForm(dir, kCropPanel)));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), QStringLiteral("vwCropPhotos"));

    SegmentedControl* position = nullptr;
    ColorWell* tint = nullptr;
    RadioMatrix* numbering = nullptr;
    ProgressIndicator* progress = nullptr;
    PanelContainer* cropType = nullptr;
    QTabWidget* sortTabs = nullptr;
    QLineEdit* width = nullptr;
    // The binder looks up each name under the root and fills the pointer with the matching type.
    // missing() lists the names it could not bind, and problems() gives the text shown on failure.
    OutletBinder binder({root.get()});
    binder.bind("scCropPosition", position);
    binder.bind("cwAddTint", tint);
    binder.bind("mxNumberingPosition", numbering);
    binder.bind("myProgressBar", progress);
    binder.bind("qvVCUiCropTypeView", cropType);
    binder.bind("mySortTabView", sortTabs);
    binder.bind("tfCropWidth", width);
    ASSERT_TRUE(binder.missing().isEmpty()) << binder.problems().join(QStringLiteral("; ")).toStdString();

    EXPECT_EQ(position->segmentCount(), 9);
    // The form gives segment 4 before the labels exist, and the selection still holds once the
    // nine labels are set.
    EXPECT_EQ(selectedSegment(position), 4);
    EXPECT_EQ(position->labelForSegment(8), QStringLiteral("BR"));
    // segmentTags maps each index to its tag. Segment 8 has tag 18, while segments 0 to 7 have
    // tags equal to their index.
    EXPECT_EQ(position->tagForSegment(8), 18);
    EXPECT_EQ(tagOf(position), 71);

    // The color element carries an alpha of 128 as well as the three channels.
    EXPECT_EQ(color(tint), QColor(255, 64, 0, 128));
    EXPECT_EQ(identifierOf(tint), QStringLiteral("tintWell"));

    EXPECT_EQ(selectedRow(numbering), 1);
    EXPECT_DOUBLE_EQ(progress->maxValue(), 1000.0);
    EXPECT_TRUE(cropType->shownPanels().isEmpty());

    // The first tab is selected. Its title "&Manual" is reported without the mnemonic mark, and
    // its page identifier is "1".
    EXPECT_EQ(labelOfSelectedTab(sortTabs), QStringLiteral("Manual"));
    EXPECT_EQ(identifierOfSelectedTab(sortTabs), QStringLiteral("1"));

    // The text "  640px" reads as 640, so the leading spaces and the trailing unit are skipped.
    EXPECT_EQ(intValue(width), 640);
    EXPECT_EQ(findByTag(root.get(), 72), width);
    EXPECT_EQ(findByTag(root.get(), 71), position);
    // No widget in this form has tag 0, which is also what tagOf answers for a widget without a
    // tag.
    EXPECT_EQ(findByTag(root.get(), 0), nullptr);
    EXPECT_EQ(findByIdentifier(root.get(), QStringLiteral("tintWell")), tint);
    // Identifiers are found on tab pages too. "2" is the second page.
    EXPECT_EQ(findByIdentifier(root.get(), QStringLiteral("2")), sortTabs->widget(1));
    EXPECT_EQ(findByIdentifier(root.get(), QStringLiteral("none")), nullptr);
}

TEST(UiLoader, LoadsFromADeviceWithAParent)
{
    QWidget parent;
    QBuffer buffer;
    buffer.setData(kCropPanel);
    // With a parent given, the root belongs to the parent and is deleted with it, so no unique_ptr
    // is needed here.
    QWidget* root = loadUi(buffer, &parent);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentWidget(), &parent);
}

// A destination row as the forms lay it out: the label in one column, the field with its
// buttons in a row container in the next, so that label and field are no siblings.
const char kDestinationRow[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>vwMainDestination</class>
 <widget class="QGroupBox" name="vwMainDestination">
  <property name="title"><string>Output</string></property>
  <layout class="QFormLayout" name="form">
   <item row="0" column="0">
    <widget class="QLabel" name="label1">
     <property name="text"><string>Destination</string></property>
     <property name="buddy"><cstring>tfImageDestinationFolder</cstring></property>
    </widget>
   </item>
   <item row="0" column="1">
    <widget class="QWidget" name="row">
     <layout class="QHBoxLayout" name="rowLayout">
      <item><widget class="QLineEdit" name="tfImageDestinationFolder"/></item>
      <item><widget class="QPushButton" name="btnChooseDestination"/></item>
     </layout>
    </widget>
   </item>
   <item row="1" column="0">
    <widget class="QLabel" name="label2">
     <property name="text"><string>Offset x / y</string></property>
     <property name="buddy"><cstring>tfXOffset</cstring></property>
    </widget>
   </item>
   <item row="1" column="1">
    <widget class="QLineEdit" name="tfXOffset">
     <property name="accessibleName"><string>Offset x</string></property>
    </widget>
   </item>
   <item row="2" column="1">
    <widget class="QLineEdit" name="tfUnlabelled"/>
   </item>
  </layout>
 </widget>
</ui>
)";

TEST(UiLoader, FieldsAreCalledByTheirLabelsWhereverTheySit)
{
    QBuffer buffer;
    buffer.setData(kDestinationRow);
    std::unique_ptr<QWidget> root(loadUi(buffer));
    ASSERT_NE(root, nullptr);
    const auto nameOf = [&root](const char* field) {
        // The name comes from the accessibility interface, which is what assistive tools read.
        // "(none)" stands in when no interface exists.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(root->findChild<QWidget*>(field));
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    // This label's buddy sits inside the row container, not beside the label, and the field still
    // takes the label's text as its name.
    EXPECT_EQ(nameOf("tfImageDestinationFolder"), QStringLiteral("Destination"));
    // A name the form gives stays.
    EXPECT_EQ(nameOf("tfXOffset"), QStringLiteral("Offset x"));
    // Without a label the group's title is all there is.
    EXPECT_EQ(nameOf("tfUnlabelled"), QStringLiteral("Output"));
}

TEST(UiLoader, ALabelsBuddyIsTheFieldOfItsOwnForm)
{
    // Two forms in one window, each with a field of the same name.
    QWidget window;
    // These are declared after the window, so they are destroyed first and leave the window before
    // it goes.
    std::unique_ptr<QWidget> forms[2];
    for (auto& form : forms) {
        QBuffer buffer;
        buffer.setData(kDestinationRow);
        form.reset(loadUi(buffer, &window));
        ASSERT_NE(form, nullptr);
    }
    for (auto& form : forms) {
        auto* label = form->findChild<QLabel*>(QStringLiteral("label1"));
        auto* field = form->findChild<QLineEdit*>(QStringLiteral("tfImageDestinationFolder"));
        // Each label's buddy is resolved inside its own form, so it is not the first field with
        // that name found in the shared window.
        EXPECT_EQ(label->buddy(), field);
        EXPECT_EQ(field->accessibleName(), QStringLiteral("Destination"));
    }
}

TEST(UiLoader, KnowsItsOwnClasses)
{
    UiLoader loader;
    for (const QString& name : UiLoader::ownClassNames()) {
        // Each own class is built with the requested object name, and its class sits in the
        // korv::platform namespace.
        std::unique_ptr<QWidget> widget(loader.createWidget(name, nullptr, QStringLiteral("w")));
        ASSERT_NE(widget, nullptr) << name.toStdString();
        EXPECT_EQ(QLatin1String(widget->metaObject()->className()), QStringLiteral("korv::platform::") + name);
        EXPECT_EQ(widget->objectName(), QStringLiteral("w"));
    }
    // A standard Qt class name is built as that Qt widget.
    std::unique_ptr<QWidget> plain(loader.createWidget(QStringLiteral("QLineEdit")));
    EXPECT_NE(qobject_cast<QLineEdit*>(plain.get()), nullptr);
}

TEST(UiLoader, FailuresAreLoggedAndAnswerNull)
{
    QTemporaryDir dir;
    // LogCapture collects the log lines written during the test, so exactly the two failures below
    // are expected.
    korv::test::LogCapture log;
    EXPECT_EQ(loadUi(dir.filePath(QStringLiteral("Missing.ui"))), nullptr);
    // This XML is cut off in the middle of an element, so the file opens but the form fails to
    // load.
    EXPECT_EQ(loadUi(writeForm(dir, "<ui version=\"4.0\"><widget class=")), nullptr);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("Failed to open form ")));
    EXPECT_TRUE(log.lines().at(1).startsWith(QStringLiteral("Failed to load form ")));
}

TEST(ViewTags, MissingTagsAndIdentifiers)
{
    // A null widget and a widget with no tag both read as 0 and an empty identifier.
    EXPECT_EQ(tagOf(nullptr), 0);
    EXPECT_EQ(identifierOf(nullptr), QString());
    QWidget widget;
    EXPECT_EQ(tagOf(&widget), 0);
    // A tag property that is not a number also reads as 0.
    widget.setProperty("tag", QStringLiteral("abc"));
    EXPECT_EQ(tagOf(&widget), 0);
    setTag(&widget, 250);
    EXPECT_EQ(tagOf(&widget), 250);
    setIdentifier(&widget, QStringLiteral("3"));
    EXPECT_EQ(identifierOf(&widget), QStringLiteral("3"));
    EXPECT_EQ(findByTag(nullptr, 1), nullptr);
    // findByTag checks the starting widget itself, not only its children.
    EXPECT_EQ(findByTag(&widget, 250), &widget);
}
