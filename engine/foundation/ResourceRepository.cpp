/*
 * Defines the global repository pointer, null at first, and the defaulted constructor and
 * destructor.
 */
#include "engine/foundation/ResourceRepository.h"

namespace KEL {

KCResourceRepository* gResourceRepository = nullptr;

KCResourceRepository::KCResourceRepository() = default;
KCResourceRepository::~KCResourceRepository() = default;

} // namespace KEL
