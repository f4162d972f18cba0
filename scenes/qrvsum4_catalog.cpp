// The catalogue of the maker's other products, at the end of QRVSUM4. (It comes with its own work;
// until then the viewer who asks for it goes straight on to the farewell.)
#include "scenes/qrvsum4.h"

namespace scenes::qrvsum4 {

void showCatalogue(const ColorSet& /*colors*/, Values& /*values*/) {}

}  // namespace scenes::qrvsum4
