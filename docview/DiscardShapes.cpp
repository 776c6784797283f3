#include "docview/DiscardShapes.h"

#include <memory>
#include <thread>

void DiscardShapes(CShapeArray& shapes) {
    if (shapes.GetSize() == 0) return;
    try {
        auto taken = std::make_unique<CShapeArray>();
        taken->Swap(shapes);
        std::thread([discarded = std::move(taken)] {}).detach();
    } catch (...) {
        // No memory for the holder (the caller's array still holds the
        // shapes) or no thread (they went with the lambda): freed here.
    }
}
