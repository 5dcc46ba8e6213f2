/*
 * Passes the store's changes on to the window's list model and result display.
 */
#include "ui/window_library_observer.h"

#include <QApplication>

#include "ui/main_window.h"
#include "ui/sample_list.h"

namespace orvane {

void WindowLibraryObserver::SampleStored(std::string_view, int row) {
  // With a negative row there is no list row to select, so only the beep follows.
  if (row >= 0) {
    SampleList* list = window_.sampleList();
    // The model has to learn of the row before it can be selected.
    list->listModel()->RowAppended(row);
    list->SelectRow(row);
    list->scrollToBottom();
    window_.ShowSampleWith(row, false);  // a stored sample is always shown with its own white and dark
  }
  QApplication::beep();
}

void WindowLibraryObserver::SampleRenamed(int row) { window_.sampleList()->listModel()->RowChanged(row); }

void WindowLibraryObserver::SamplesDeleted() {
  window_.sampleList()->listModel()->Reload();
  window_.ClearResultDisplay();
}

// The added range is ignored and the whole list reloaded.
void WindowLibraryObserver::SamplesAdded(int, int) { window_.sampleList()->listModel()->Reload(); }

}  // namespace orvane
