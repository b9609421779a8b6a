#pragma once
// Where a main player's detector reads its reach: the player's controller implements this,
// and the detector looks it up in its own object and parents each time it sizes itself.
namespace lf {

class IWhipReach {
public:
    static constexpr const char* kTypeName = "IWhipReach";
    virtual ~IWhipReach() = default;
    // The whip's reach in world units.
    virtual float WhipLength() const = 0;

protected:
    IWhipReach() = default;
    IWhipReach(const IWhipReach&) = default;
    IWhipReach& operator=(const IWhipReach&) = default;
};

}  // namespace lf
