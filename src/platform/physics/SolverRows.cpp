#include <cstring>

#include "platform/physics/BulletWorld.h"

// The solver's inner loop: one constraint row against its two bodies. The
// arithmetic is Bullet's scalar rows', operation for operation (the same
// products, sums in the same order), so a step comes out the same to the bit;
// the three components of each vector go through one vector operation.

namespace kivo::bullet {

// The rows run a few thousand times a step: the helpers below are inlined into them.
namespace {

typedef float Lanes __attribute__((vector_size(16)));

static_assert(sizeof(btScalar) == sizeof(float), "the rows are written for single precision");

// A vector's four lanes. Only x, y and z carry the row's arithmetic; w (zero
// in Bullet's vectors) goes along, as it does in Bullet's own vector rows.
[[gnu::always_inline]] inline Lanes Load(const btVector3& v) {
    Lanes out;
    std::memcpy(&out, v.m_floats, sizeof out);
    return out;
}

[[gnu::always_inline]] inline void Store(btVector3& v, Lanes lanes) {
    std::memcpy(v.m_floats, &lanes, sizeof lanes);
}

// x x' + y y' + z z', summed left to right as btVector3::dot does.
[[gnu::always_inline]] inline btScalar Dot(Lanes a, Lanes b) {
    const Lanes p = a * b;
    return p[0] + p[1] + p[2];
}

// btSolverBody::internalApplyImpulse and internalApplyPushImpulse: the body's
// change of linear and angular velocity (or push and turn) by the row's impulse.
[[gnu::always_inline]] inline void Apply(const btSolverBody& body, btVector3& linear,
                                         btVector3& angular, Lanes normal,
                                         const btVector3& angularComponent, btScalar impulse) {
    if (!body.m_originalBody) {
        return;
    }
    const Lanes linearComponent = normal * Load(body.internalGetInvMass());
    Store(linear, Load(linear) + linearComponent * impulse * Load(body.m_linearFactor));
    Store(angular, Load(angular) +
                       Load(angularComponent) * (impulse * Load(body.internalGetAngularFactor())));
}

// The row's change of impulse before its limits, from the bodies' current
// velocity changes (or push and turn velocities).
[[gnu::always_inline]] inline btScalar RowDelta(btScalar rhs, btScalar applied,
                                                const btSolverConstraint& c, Lanes normal1,
                                                Lanes normal2, const btVector3& linearA,
                                                const btVector3& angularA, const btVector3& linearB,
                                                const btVector3& angularB) {
    btScalar delta = rhs - applied * c.m_cfm;
    const btScalar vel1 =
        Dot(normal1, Load(linearA)) + Dot(Load(c.m_relpos1CrossNormal), Load(angularA));
    const btScalar vel2 =
        Dot(normal2, Load(linearB)) + Dot(Load(c.m_relpos2CrossNormal), Load(angularB));
    delta -= vel1 * c.m_jacDiagABInv;
    delta -= vel2 * c.m_jacDiagABInv;
    return delta;
}

// A row's impulse (or push impulse) `applied` moved by its change, within the
// row's limits, and applied to the bodies' velocities (or push and turn).
template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar Resolve(btSolverBody& a, btSolverBody& b,
                                               const btSolverConstraint& c, btScalar rhs,
                                               btScalar& applied, btVector3& linearA,
                                               btVector3& angularA, btVector3& linearB,
                                               btVector3& angularB) {
    const Lanes normal1 = Load(c.m_contactNormal1);
    const Lanes normal2 = Load(c.m_contactNormal2);
    btScalar delta =
        RowDelta(rhs, applied, c, normal1, normal2, linearA, angularA, linearB, angularB);
    const btScalar sum = applied + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - applied;
        applied = c.m_lowerLimit;
    } else if (kUpperLimit && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - applied;
        applied = c.m_upperLimit;
    } else {
        applied = sum;
    }
    Apply(a, linearA, angularA, normal1, c.m_angularComponentA, delta);
    Apply(b, linearB, angularB, normal2, c.m_angularComponentB, delta);
    return delta;
}

template <bool kUpperLimit>
[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b,
                                                const btSolverConstraint& c) {
    const btScalar delta = Resolve<kUpperLimit>(
        a, b, c, c.m_rhs, c.m_appliedImpulse, a.internalGetDeltaLinearVelocity(),
        a.internalGetDeltaAngularVelocity(), b.internalGetDeltaLinearVelocity(),
        b.internalGetDeltaAngularVelocity());
    return delta * (1. / c.m_jacDiagABInv);
}

// One row of an iteration, its squared residual kept if it is the largest.
template <bool kUpperLimit>
[[gnu::always_inline]] inline void SolveInto(btAlignedObjectArray<btSolverBody>& bodies,
                                             const btSolverConstraint& c, btScalar& residual2) {
    const btScalar residual =
        SolveRow<kUpperLimit>(bodies[c.m_solverBodyIdA], bodies[c.m_solverBodyIdB], c);
    residual2 = btMax(residual2, residual * residual);
}

[[gnu::always_inline]] inline btScalar SolvePushRow(btSolverBody& a, btSolverBody& b,
                                                    const btSolverConstraint& c) {
    btScalar delta = 0;
    if (c.m_rhsPenetration) {
        delta = Resolve<false>(a, b, c, c.m_rhsPenetration, c.m_appliedPushImpulse,
                               a.internalGetPushVelocity(), a.internalGetTurnVelocity(),
                               b.internalGetPushVelocity(), b.internalGetTurnVelocity());
    }
    return delta * (1. / c.m_jacDiagABInv);
}

}  // namespace

btScalar Solver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                      btPersistentManifold** manifolds, int numManifolds,
                                      btTypedConstraint** constraints, int numConstraints,
                                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    if (m_resolveSingleConstraintRowGeneric != &SolveRow<true> ||
        (info.m_solverMode &
         (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS))) {
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints,
            info, debugDrawer);
    }
    // Bullet's order: the joints' rows, the joints that solve themselves, the
    // contacts, their friction (bounded by each contact's impulse), rolling friction.
    btScalar residual2 = 0;
    for (int j = 0; j < m_tmpSolverNonContactConstraintPool.size(); ++j) {
        btSolverConstraint& c =
            m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < c.m_overrideNumSolverIterations) {
            SolveInto<true>(m_tmpSolverBodyPool, c, residual2);
        }
    }
    if (iteration >= info.m_numIterations) {
        return residual2;
    }
    for (int j = 0; j < numConstraints; ++j) {
        if (constraints[j]->isEnabled()) {
            const int a = getOrInitSolverBody(constraints[j]->getRigidBodyA(), info.m_timeStep);
            const int b = getOrInitSolverBody(constraints[j]->getRigidBodyB(), info.m_timeStep);
            constraints[j]->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b],
                                                    info.m_timeStep);
        }
    }
    for (int j = 0; j < m_tmpSolverContactConstraintPool.size(); ++j) {
        SolveInto<false>(m_tmpSolverBodyPool,
                         m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]], residual2);
    }
    for (int j = 0; j < m_tmpSolverContactFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& c =
            m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > 0) {
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            SolveInto<true>(m_tmpSolverBodyPool, c, residual2);
        }
    }
    for (int j = 0; j < m_tmpSolverContactRollingFrictionConstraintPool.size(); ++j) {
        btSolverConstraint& c = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[c.m_frictionIndex].m_appliedImpulse;
        if (total > 0) {
            btScalar magnitude = c.m_friction * total;
            if (magnitude > c.m_friction) {
                magnitude = c.m_friction;
            }
            c.m_lowerLimit = -magnitude;
            c.m_upperLimit = magnitude;
            SolveInto<true>(m_tmpSolverBodyPool, c, residual2);
        }
    }
    return residual2;
}

void Solver::solveGroupCacheFriendlySplitImpulseIterations(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    if (m_resolveSplitPenetrationImpulse != &SolvePushRow) {
        btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySplitImpulseIterations(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
            debugDrawer);
        return;
    }
    if (!info.m_splitImpulse) {
        return;
    }
    // Bullet's loop, the push rows called directly.
    const int count = m_tmpSolverContactConstraintPool.size();
    for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
        btScalar residual2 = 0;
        for (int j = 0; j < count; ++j) {
            const btSolverConstraint& c =
                m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
            const btScalar residual = SolvePushRow(m_tmpSolverBodyPool[c.m_solverBodyIdA],
                                                   m_tmpSolverBodyPool[c.m_solverBodyIdB], c);
            residual2 = btMax(residual2, residual * residual);
        }
        if (residual2 <= info.m_leastSquaresResidualThreshold ||
            iteration >= info.m_numIterations - 1) {
            break;
        }
    }
}

btScalar Solver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                              btPersistentManifold** manifolds, int numManifolds,
                                              btTypedConstraint** constraints, int numConstraints,
                                              const btContactSolverInfo& info,
                                              btIDebugDraw* debugDrawer) {
    // Bullet chooses its rows again here when the solver mode changes.
    btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    m_resolveSingleConstraintRowGeneric = &SolveRow<true>;
    m_resolveSingleConstraintRowLowerLimit = &SolveRow<false>;
    m_resolveSplitPenetrationImpulse = &SolvePushRow;
    return result;
}

}  // namespace kivo::bullet
