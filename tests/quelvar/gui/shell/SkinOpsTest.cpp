/*
 * Tests two static helpers of CSiteMapApp. SetupButton skins a CNButtonEx from three bitmap ids
 * and sets its enabled flag and disabled-text colour. AttachBackground and PaintBackground share
 * one background painter between dialogs. background() is null until a CSiteMapApp object exists
 * and is null again once it is gone, so attaching with no application object does nothing.
 */
#include "quelvar/gui/shell/SiteMapApp.h"

#include "skin/Artwork.h"
#include "skin/BackGround.h"
#include "skin/NButtonEx.h"

#include <QDialog>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(SiteMapAppSkin, SetupButtonSkinsTheButtonAndSetsItsState)
{
    CNButtonEx button;
    CSiteMapApp::SetupButton(button, 0, {298, 298, 298}, 0xC0C0C0);
    EXPECT_FALSE(button.isEnabledFlag());
    EXPECT_EQ(button.disabledTextColor(), 0xC0C0C0u);
    // The button takes the size of the first bitmap id given, 298.
    EXPECT_EQ(button.size(), skin::loadBitmap(298).size());

    CNButtonEx other;
    CSiteMapApp::SetupButton(other, 1, {300, 299, 297}, 0x9E345F);
    EXPECT_TRUE(other.isEnabledFlag());
    EXPECT_NE(other.disabledTextColor(), 0x9E345Fu) << "the colour is for a button made disabled";
}

TEST(SiteMapAppSkin, TheSharedPainterServesTheDialogThatPaintsAndNeverAClosedOne)
{
    QDialog first, second;
    first.resize(200, 120);
    second.resize(240, 140);
    CSiteMapApp::AttachBackground(&first); // no application object: nothing happens
    EXPECT_EQ(CSiteMapApp::background(), nullptr);

    {
        CSiteMapApp app;
        CSiteMapApp::AttachBackground(&first);
        CBackGround* painter = CSiteMapApp::background();
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(painter->window(), &first);
        EXPECT_EQ(painter->partSize(1), skin::loadBitmap(235).size());
        // Painting from first below leaves the painter with first, whichever dialog attached last.
        CSiteMapApp::AttachBackground(&second);

        QImage image(first.size(), QImage::Format_RGB32);
        QPainter target(&image);
        CSiteMapApp::PaintBackground(&first, target);
        EXPECT_EQ(painter->window(), &first) << "the dialog that paints has the painter";
        EXPECT_FALSE(first.mask().isEmpty()) << "and its shape";

        {
            // This dialog is attached and then destroyed at the end of the block, so the painter
            // must drop it and keep no pointer to a destroyed widget.
            QDialog closed;
            CSiteMapApp::AttachBackground(&closed);
        }
        EXPECT_EQ(painter->window(), nullptr) << "a closed dialog is let go";
        CSiteMapApp::PaintBackground(&second, target); // attached to nothing: paints nothing
        EXPECT_EQ(painter->window(), nullptr);
    }
    // Once the application object is gone, the shared painter goes with it.
    EXPECT_EQ(CSiteMapApp::background(), nullptr);
}

} // namespace
