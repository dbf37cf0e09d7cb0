/*
 * Checks that GObjectRef and CairoRef keep the reference counts GLib and cairo report correct
 * through copies, moves, out(), release(), reset, assignment, swap and scope exit. GLib weak
 * pointers, cleared when an object is finalized, show the moment a GObject is freed. For cairo,
 * the test holds an extra surface reference of its own so it can keep reading the count after the
 * holders let go.
 */
#include "platform/graphics/CairoRef.h"
#include "platform/graphics/GObjectRef.h"

#include <gtest/gtest.h>

#include <utility>

using namespace korv::platform;

// Each holder drops exactly the references it took, whichever way it goes: copied, moved,
// reset, assigned over, handed out or simply left.

TEST(OwnershipTest, AGObjectIsReleasedOnceByWhateverHoldsIt)
{
    gpointer alive = g_object_new(G_TYPE_OBJECT, nullptr);
    GObject* object = G_OBJECT(alive);
    g_object_add_weak_pointer(object, &alive);
    {
        // The holder adopts the reference g_object_new returned rather than adding one, so the
        // count stays at 1.
        GObjectRef<GObject> held(object);
        EXPECT_EQ(object->ref_count, 1u);
        GObjectRef<GObject> copy = held;
        EXPECT_EQ(object->ref_count, 2u);
        const GObjectRef<GObject>& same = copy;
        // Self-assignment must leave the count at 2.
        copy = same;
        EXPECT_EQ(object->ref_count, 2u);
        // A move transfers the reference without changing the count and empties the source.
        GObjectRef<GObject> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(moved.get(), object);
        EXPECT_EQ(object->ref_count, 2u);
        // out() drops the held reference and hands back an empty slot for a caller to fill, taking
        // the count from 2 to 1.
        GObject** slot = moved.out();
        EXPECT_EQ(*slot, nullptr);
        EXPECT_EQ(object->ref_count, 1u);
        // release() gives up ownership without unreferencing. The new holder adopts that
        // reference, and assigning an empty holder over it drops the last one, which clears the
        // weak pointer.
        GObject* handed = held.release();
        EXPECT_FALSE(held);
        GObjectRef<GObject> again(handed);
        again = GObjectRef<GObject>();
        EXPECT_EQ(alive, nullptr);
        EXPECT_EQ(GObjectRef<GObject>().get(), nullptr);
    }

    gpointer left = g_object_new(G_TYPE_OBJECT, nullptr);
    g_object_add_weak_pointer(G_OBJECT(left), &left);
    {
        const GObjectRef<GObject> held(G_OBJECT(left));
        GObjectRef<GObject> other(G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr)));
        // Assigning over other drops the object other held and adds one reference to left.
        other = held;
        EXPECT_EQ(G_OBJECT(left)->ref_count, 2u);
    }
    // Both holders are gone, so left's last reference is dropped and the weak pointer cleared.
    EXPECT_EQ(left, nullptr);
}

TEST(OwnershipTest, ACairoObjectIsReleasedOnceByWhateverHoldsIt)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_surface_reference(surface);  // the test's own, to watch the count
    {
        CairoRef<cairo_surface_t> held(surface);
        EXPECT_EQ(cairo_surface_get_reference_count(surface), 2u);
        {
            // Once the context and its copy leave scope, the surface must be back to two
            // references.
            const CairoRef<cairo_t> cr(cairo_create(held.get()));
            CairoRef<cairo_t> copy = cr;
            EXPECT_EQ(cairo_get_reference_count(cr.get()), 2u);
            CairoRef<cairo_t> moved = std::move(copy);
            EXPECT_FALSE(copy);
            EXPECT_EQ(cairo_get_reference_count(cr.get()), 2u);
        }
        EXPECT_EQ(cairo_surface_get_reference_count(surface), 2u);
        CairoRef<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(held.get()));
        // The pattern holds its own reference to the surface, and only the count rising is
        // checked.
        EXPECT_GT(cairo_surface_get_reference_count(surface), 2u);
        pattern.reset();
        EXPECT_EQ(cairo_surface_get_reference_count(surface), 2u);
        CairoRef<cairo_surface_t> other(cairo_image_surface_create(CAIRO_FORMAT_A8, 2, 2));
        other = held;
        EXPECT_EQ(cairo_surface_get_reference_count(surface), 3u);
        // Swapping exchanges the holders without changing any count.
        std::swap(other, held);
        EXPECT_EQ(cairo_surface_get_reference_count(surface), 3u);
        const CairoRef<cairo_font_options_t> options(cairo_font_options_create());
        EXPECT_EQ(cairo_font_options_status(options.get()), CAIRO_STATUS_SUCCESS);
    }
    // Only the test's own reference remains, and the destroy call below frees the surface.
    EXPECT_EQ(cairo_surface_get_reference_count(surface), 1u);
    cairo_surface_destroy(surface);
}
