#pragma once

#include <QString>

namespace shell {

// The product's own texts and optional picture files. Built-in values, each of which a
// "Product.ini" beside SysConfig.ini may replace (section [Product]: Title, Caption, Notice,
// StartPicture, Background; picture paths relative to that folder).
struct ProductSettings {
    QString title;        // the application's title, the title of plain messages
    QString caption;      // caption of the account-set dialog and the main window
    QString notice;       // the fourth panel of the main window's status bar
    QString startPicture; // replaces the drawn start picture when the file exists
    QString background;   // replaces the drawn background of the main window when the file exists

    static const ProductSettings &current(); // read once
    static ProductSettings load();           // read now
};

} // namespace shell
