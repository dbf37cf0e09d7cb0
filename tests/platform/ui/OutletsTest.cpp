/*
 * Checks OutletBinder, which fills typed pointers by looking up object names under a list of
 * roots. Each bind records its name as declared. A name found under no root, or found on an object
 * of another class than the pointer's, leaves the pointer null; missing() lists that name and
 * problems() gives the reason.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Outlets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace korv::platform;

namespace {

// A class with outlets, as the application's classes declare them.
struct CropPanelOutlets {
    QComboBox* pubCropType = nullptr;
    QLineEdit* tfCropWidth = nullptr;
    QLineEdit* tfCropHeight = nullptr;
    QWidget* vwCropPhotos = nullptr;
    QComboBox* pubWrongKind = nullptr;
    QObject* myTimer = nullptr;

    // Binds each field in turn and returns the names that failed, in the order they were bound.
    QStringList bind(OutletBinder& binder)
    {
        binder.bind("pubCropType", pubCropType);
        binder.bind("tfCropWidth", tfCropWidth);
        binder.bind("tfCropHeight", tfCropHeight);
        binder.bind("vwCropPhotos", vwCropPhotos);
        binder.bind("pubWrongKind", pubWrongKind);
        binder.bind("myTimer", myTimer);
        return binder.missing();
    }
};

}  // namespace

TEST(OutletBinder, BindsByNameAndReportsWhatIsMissing)
{
    QWidget panel;
    // The root itself counts as a match, so vwCropPhotos binds to the panel.
    panel.setObjectName(QStringLiteral("vwCropPhotos"));
    auto* inner = new QWidget(&panel);
    // Placed under an inner widget, so the search has to reach grandchildren.
    auto* type = new QComboBox(inner);
    type->setObjectName(QStringLiteral("pubCropType"));
    auto* width = new QLineEdit(QStringLiteral(" 640 px"), inner);
    width->setObjectName(QStringLiteral("tfCropWidth"));
    // A QLineEdit under a name the struct declares as a QComboBox, to produce a class mismatch.
    auto* wrong = new QLineEdit(&panel);
    wrong->setObjectName(QStringLiteral("pubWrongKind"));
    auto* timer = new QTimer(&panel);
    timer->setObjectName(QStringLiteral("myTimer"));

    CropPanelOutlets outlets;
    outlets.tfCropHeight = width;  // a stale pointer must not survive a failed bind
    OutletBinder binder({&panel});
    const QStringList missing = outlets.bind(binder);

    EXPECT_EQ(outlets.pubCropType, type);
    EXPECT_EQ(outlets.tfCropWidth, width);
    EXPECT_EQ(outlets.vwCropPhotos, &panel);
    EXPECT_EQ(outlets.myTimer, timer);
    EXPECT_EQ(outlets.tfCropHeight, nullptr);
    EXPECT_EQ(outlets.pubWrongKind, nullptr);
    EXPECT_EQ(missing, (QStringList{QStringLiteral("tfCropHeight"), QStringLiteral("pubWrongKind")}));
    EXPECT_EQ(binder.problems(), (QStringList{QStringLiteral("tfCropHeight: not found"),
                                              QStringLiteral("pubWrongKind: QLineEdit, expected QComboBox")}));
    // declared() counts all six binds, the failed ones included.
    EXPECT_EQ(binder.declared().size(), 6);

    // Unbound outlets read as nothing.
    EXPECT_EQ(intValue(outlets.tfCropHeight), 0);
    // The bound field's text " 640 px" reads as its leading number.
    EXPECT_EQ(intValue(outlets.tfCropWidth), 640);
}

TEST(OutletBinder, SearchesRootsInOrder)
{
    QWidget first;
    QWidget second;
    auto* early = new QLineEdit(&first);
    early->setObjectName(QStringLiteral("tfName"));
    auto* late = new QLineEdit(&second);
    late->setObjectName(QStringLiteral("tfName"));
    auto* onlyLate = new QLineEdit(&second);
    onlyLate->setObjectName(QStringLiteral("tfOther"));

    // A null root is skipped; tfName exists under both roots, and the first root wins.
    OutletBinder binder({nullptr, &first, &second});
    QLineEdit* name = nullptr;
    QLineEdit* other = nullptr;
    binder.bind("tfName", name);
    binder.bind("tfOther", other);
    EXPECT_EQ(name, early);
    EXPECT_EQ(other, onlyLate);

    QLineEdit* fromSecond = nullptr;
    // Binding against an explicit root searches only there, and the call also returns what it
    // bound.
    EXPECT_EQ(binder.bind(&second, "tfName", fromSecond), late);
    QLineEdit* none = nullptr;
    // An explicit null root finds nothing; that failure alone is what missing() reports, since
    // both earlier binds succeeded.
    binder.bind(nullptr, "tfName", none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(binder.missing(), QStringList{QStringLiteral("tfName")});
}
