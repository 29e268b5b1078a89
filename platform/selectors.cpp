#include "platform/selectors.h"

SEL tv::selectorsAtLoad[selectorCountAtLoad];

void tv::registerSelectors() {
    for (size_t i = 0; i < selectorCountAtLoad; ++i) {
        selectorsAtLoad[i] = sel_registerName(selectorsRegisteredAtLoad[i]);
    }
}
