#include "filemanager/filemanager.h"

#include "ui/messageline.h"

namespace {
int notYet() {
    showError("The file manager's commands come in a later version");
    return 0;
}
} // namespace

int FileManager::commandBar(BufferList&, int&) {
    return notYet();
}
int FileManager::editEntry(BufferList&, int&) {
    return notYet();
}
int FileManager::copyEntry(BufferList&, int&) {
    return notYet();
}
int FileManager::deleteEntry(BufferList&, int&) {
    return notYet();
}
int FileManager::renameEntry(BufferList&, int&) {
    return notYet();
}
int FileManager::moveEntry(BufferList&, int&) {
    return notYet();
}
void FileManager::changeDirectory() {
    notYet();
}
void FileManager::makeDirectory() {
    notYet();
}
void FileManager::setFileSpec() {
    notYet();
}
