#pragma once

#include "app/SingleInstance.h"

#include <QStringList>

#include <memory>

namespace korv {

class MainNib;

// The running program: hands its files to a program that runs already, or makes the main
// window, brings it into its first state, shows it and opens the files once the event loop
// runs.
class Application {
public:
    // The file arguments of the command line, made absolute.
    explicit Application(const QStringList& files);
    ~Application();

    // False when another program took the files and this one should end.
    bool start();
    MainNib* nib() const { return m_nib.get(); }

private:
    QStringList m_files;
    SingleInstance m_instance;
    std::unique_ptr<MainNib> m_nib;
};

}  // namespace korv
