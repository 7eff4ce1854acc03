/*
 * Defines the registry and its pointer; constinit rejects any dynamic initialiser.
 */
#include "foundation/registry/globals.h"

constinit Quorvel::Ecs::Registry QvRegistry;
constinit Quorvel::Ecs::Registry* QvGlobals = &QvRegistry;
