#pragma once
// The character roster: the object whose direct children are the player and the opponents.
// Its child count minus one is the number of opponents in play; `opponents` lists the
// characters found on those children when the scene was created, and shrinks as they go out;
// only a body added to the roster in play (a harder level's extra opponent) joins it later.
#include <vector>

#include "combat/character_controller.h"
#include "platform/core/singleton.h"

namespace lf {

class OpponentManager : public Singleton<OpponentManager> {
    LF_COMPONENT(OpponentManager, Singleton<OpponentManager>)
public:
    std::vector<Ref<ICharacterController>> opponents;

    void Reflect(Reflector& r) override;
    void Awake() override;

    // The hip of a character drawn uniformly from the list: the asker itself, a limp or a
    // held one included. Null when the list is empty or the drawn character is gone.
    Transform* GetRandomOpponent();
    // The same, drawn among the others than `asker`: a hunter never draws itself. Null when
    // nobody else is listed or the drawn character is gone.
    Transform* GetRandomOpponentBut(const ICharacterController& asker);
    // Lists a character made a child of the roster after the scene was created.
    void Join(ICharacterController& character) { opponents.emplace_back(&character); }
    // Removes the first entry equal to `character`; false when it is not listed.
    bool Remove(const ICharacterController* character);
    // Direct children minus the player; never below zero.
    int OpponentsInPlay() const;

private:
    void BuildList();
};

}  // namespace lf
