// Connects the render module to the director: the shared renderer in the view's
// GL context, the frame renderer, the colour-layer drawer and the purge of the
// picture caches.
#pragma once

namespace engine {

class Director;

/// Sets the director up to draw through its view's GL context: initialises the
/// shared renderer, installs it and the frame renderer, and the colour-layer
/// drawer. False (logged) when the view has no GL context.
bool setUpRendering(Director* director);
/// Takes the renderer out of the director (the context is going away).
void tearDownRendering(Director* director);
/// Installs the drawing of colour and gradient layers (setUpRendering does it).
void installLayerColorDrawer();
/// Registers the director purge hook that drops unused sprite frames, then
/// unused textures (the caches do it when they are first used).
void registerRenderPurgeHook();

}  // namespace engine
