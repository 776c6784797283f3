// Gives a document's former shapes back to the system without making the
// program wait: a large drawing's points take tens of milliseconds to free.
#pragma once

#include "model/CShapeArray.h"

// Takes the shapes (shapes is left empty) and destroys them on a thread of
// their own; here and now when no thread can be started.
void DiscardShapes(CShapeArray& shapes);
