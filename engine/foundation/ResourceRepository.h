#pragma once
// The resource repository: created with the application, deleted at its
// shutdown.
namespace KEL {

class KCResourceRepository {
public:
    KCResourceRepository();
    ~KCResourceRepository();
};

extern KCResourceRepository* gResourceRepository;

} // namespace KEL
