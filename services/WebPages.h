#pragma once

#include <QString>
#include <QUrl>

namespace korv::services {

// The five pages of the maker's web site that the Help menu opens. Each is a setting holding a
// full https address; without one, or with an address that is not https, the page on the web
// host (WebSite) is taken.
class WebPages {
public:
    static const QString kReviewKey;      // "ReviewPage"
    static const QString kSupportKey;     // "SupportPage"
    static const QString kTessvikImgKey;  // "TessvikImgPage"
    static const QString kFeedbackKey;    // "FeedbackPage"
    static const QString kHomeKey;        // "HomePage"

    static QUrl review();
    static QUrl support();
    static QUrl tessvikImg();
    static QUrl feedback();
    static QUrl home();
};

}  // namespace korv::services
