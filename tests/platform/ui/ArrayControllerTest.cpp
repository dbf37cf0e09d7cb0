// A shared list of dictionaries shown in a table: rows in the order added, removal by index.
#include "platform/ui/ArrayController.h"

#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using korv::platform::ArrayController;

// Each added dictionary becomes one row. The first constructor argument is the key the single
// column shows, and the second is its header. A dictionary without that key shows an empty string.
TEST(ArrayController, RowsKeepTheirOrderAndShowTheirKey)
{
    ArrayController list(QStringLiteral("cActions"), QStringLiteral("C-Action"));
    QTableView view;
    view.setModel(&list);
    list.addObject({{"cActions", "first"}, {"other", 1}});
    list.addObject({{"other", 2}});
    list.addObject({{"cActions", "third"}});

    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(view.model()->rowCount(), 3);
    EXPECT_EQ(list.valuesForKey("cActions"), (QStringList{"first", "", "third"}));
    EXPECT_EQ(list.index(0).data().toString(), "first");
    EXPECT_EQ(list.index(1).data().toString(), "");
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), "C-Action");
    EXPECT_EQ(list.arrangedObjects().first().value("other").toInt(), 1);

    QSignalSpy removed(&list, &ArrayController::rowsRemoved);
    // Indices below zero or past the last row are ignored, and no rowsRemoved signal is sent for
    // them.
    for (int outside : {-1, 3, 99})
        list.removeObjectAtArrangedObjectIndex(outside);
    EXPECT_EQ(removed.count(), 0);
    list.removeObjectAtArrangedObjectIndex(1);
    EXPECT_EQ(list.valuesForKey("cActions"), (QStringList{"first", "third"}));
    EXPECT_EQ(view.model()->rowCount(), 2);

    // Removing all objects empties both the controller and the view attached to it.
    list.removeAllObjects();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
}
