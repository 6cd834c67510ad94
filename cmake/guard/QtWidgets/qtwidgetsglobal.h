// Only the ui library may use widgets; everything else talks to it through interfaces.
#error "widget headers are only available to the ui library"
