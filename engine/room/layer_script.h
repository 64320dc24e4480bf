// layer_script.h -- what a layer does around the drawing of its elements:
// its begin and end scripts and the shader it draws with.
#pragma once

// Runs a layer's begin or end script (-1: none) with the layer id as the
// current object and the given event as the current event, as the global
// object when script objects are collected, else as the layer-script
// instance (not at all when there is none).
void ExecuteLayerScript(int layerId, int script, int type, int subtype);
// Selects the layer's shader, or resets the selection, unless shader is -1.
void SetLayerShader(int shader);
void ResetLayerShader(int shader);
